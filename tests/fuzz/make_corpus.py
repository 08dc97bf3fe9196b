#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpus (corpus/read_number, corpus/engine). Run it again after
changing the engine fuzzer's events; the files it writes are committed."""
import pathlib
import struct

HERE = pathlib.Path(__file__).resolve().parent

READ_NUMBER = {
    "plain": "3000", "fraction": "150.5", "point_first": ".5", "point_last": "5.",
    "signs": "-.25", "spaces": "   +42", "exponent": "2.5E+2", "exponent_negative": "25e-1",
    "exponent_without_digit": "1e+x", "trailing_text": "12abc", "comma": "1,5",
    "two_points": "1.2.3", "leading_zeros": "007", "letters": "abc", "empty": "",
    "inf": "inf", "nan": "nan", "hex": "0x1p3", "tab": "\t12",
    "overflow": "1e400", "overflow_negative": "-1e400", "underflow": "1e-400",
    "subnormal": "4.9e-324", "subnormal_halfway": "2.4703282292062327e-324",
    "largest": "1.7976931348623157e308", "just_beyond_largest": "1.7976931348623159e308",
    "zero_huge_exponent": "0.000e999999", "long_mantissa": "9" * 400,
    "long_fraction": "0." + "0" * 400 + "1e420", "int16_edge": "32767.5", "limit": "50.5",
}

# Engine events, as engine_fuzzer.cpp numbers them.
RESET, GO, TICK, AWAITED, DIGIT, BYTE, ANY, VITESSE, ERREURS, ANSWER = range(10)


def replies(*texts):
    out = bytes([len(texts)])
    for t in texts:
        b = t.encode()
        out += bytes([len(b)]) + b
    return out


def any_key(code):
    return bytes([ANY]) + struct.pack(">I", code)


ENGINE = {
    # Turns left unanswered until the game is lost; Yes, then a second loss answered No.
    "game_over": bytes([GO] + [TICK] * 8 + [ANSWER, 0, GO] + [TICK] * 8),
    # Whole turns until the interval reaches 0 and the timer stops, then keys on a stopped game.
    "long_game": bytes([GO] + [TICK, AWAITED, AWAITED] * 480 + [AWAITED, DIGIT, 3, TICK]),
    # A wrong key on a lit square, one on a shown digit, keys with no turn pending.
    "wrong_keys": bytes([GO, TICK, DIGIT, 0, TICK, AWAITED, BYTE, 13, DIGIT, 5, BYTE, 27]),
    "any_characters": bytes([GO]) + b"".join(
        bytes([TICK]) + any_key(c)
        for c in (0xE9, 0x663, 0x1F600, 0xD800, 0x110000, 0xFFFFFFFF, 0x7F, 0x0)),
    "settings": bytes([VITESSE]) + replies("abc", "99.9", "150.5") + bytes([ERREURS]) +
                replies("50.6", "", "0.6") + bytes([GO, TICK, TICK, TICK]),
    # A settings command with a square lit, then the rules' reset with a turn pending.
    "settings_mid_turn": bytes([GO, TICK, VITESSE]) + replies("100") +
                         bytes([GO, TICK, AWAITED, RESET, AWAITED, AWAITED]),
    "fastest": bytes([VITESSE]) + replies("100") + bytes([ERREURS]) + replies("50") +
               bytes([GO] + [TICK, AWAITED] * 40 + [TICK] * 30),
}


def write(folder, cases):
    path = HERE / "corpus" / folder
    path.mkdir(parents=True, exist_ok=True)
    for name, data in cases.items():
        (path / name).write_bytes(data if isinstance(data, bytes) else data.encode())


write("read_number", READ_NUMBER)
write("engine", ENGINE)
