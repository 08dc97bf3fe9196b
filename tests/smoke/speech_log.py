"""What speech-dispatcher handed to its synthesiser, read from its log (LogLevel 5) as it grows.

An utterance is a command that says how to speak it, then its words as the next message: SPEAK,
then the text in SSML; CHAR, then one character, which Orca 48 sends for any one-character
utterance (a digit's cue among them); KEY, then a key's name, Orca 48's echo of a typed key.

Each entry of the log is stamped with the second that time() gives and the microseconds that
gettimeofday() gives. On Linux time() reads a clock that lags by up to a kernel tick, so for the
first milliseconds of each second (10 of them on a 100 Hz kernel) the entries bear the second
before: "21:27:32 : 521" where the entry above is "21:27:32 : 998800". The log is written in order,
so an entry stamped before the one above it was written a second later than its stamp says.
"""

import html
import re
import time

ENTRY = re.compile(r"^\[(\w{3} \w{3} +\d+ \d\d:\d\d:\d\d \d{4}) : (\d+)\] speechd: +", re.MULTILINE)
SENT = re.compile(r"Command sent to output module: \|(.*?)\| \(\d+\)\s*", re.DOTALL)
UTTERANCES = {"SPEAK", "CHAR", "KEY"}
MARKUP = re.compile(r"<[^>]*>")


class SpeechLog:
    def __init__(self, path):
        self.said = []  # (wall time, text) of every utterance read so far
        self._log = open(path, encoding="utf-8", errors="replace")
        self._unread = ""  # the log's last entry, which may not be whole yet
        self._utterance = False  # whether the next message sent is an utterance's words
        self._last = 0.0  # the time of the last entry read
        self._second = ("", 0.0)  # the last second read, as written and as a time

    def close(self):
        self._log.close()

    def _stamp(self, second, microseconds):
        if second != self._second[0]:
            self._second = (second, time.mktime(time.strptime(second, "%a %b %d %H:%M:%S %Y")))
        stamp = self._second[1] + int(microseconds) / 1e6
        if stamp < self._last:
            stamp += 1
        self._last = stamp
        return stamp

    def utterances(self):
        """Every utterance read so far, the new ones first read from the log: (wall time, text)."""
        self._unread += self._log.read()
        # An entry is whole once the next one has begun.
        entries = list(ENTRY.finditer(self._unread))
        for entry, following in zip(entries, entries[1:]):
            stamp = self._stamp(entry[1], entry[2])
            sent = SENT.fullmatch(self._unread, entry.end(), following.start() - 1)
            if sent is None:
                continue
            if not self._utterance:
                self._utterance = sent[1].strip() in UTTERANCES
                continue
            self._utterance = False
            self.said.append((stamp, " ".join(html.unescape(MARKUP.sub("", sent[1])).split())))
        if entries:
            self._unread = self._unread[entries[-1].start() :]
        return self.said
