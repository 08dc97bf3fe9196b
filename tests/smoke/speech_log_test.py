"""speech_log on excerpts of a real speech-dispatcher log."""

import os
import tempfile
import time
import unittest

from speech_log import SpeechLog

# A count said at the turn of a second, as speech-dispatcher 0.11 logged it: the entries of its
# first milliseconds bear the second before.
AT_THE_TURN_OF_A_SECOND = """\
[Sun Jan  3 21:27:32 2027 : 966312] speechd:     Queueing message |Score : 6| with priority 2
[Sun Jan  3 21:27:32 2027 : 998800] speechd:     Locking element_free_mutex in speak()
[Sun Jan  3 21:27:32 2027 : 521] speechd:     Command sent to output module: |SET
| (1)
[Sun Jan  3 21:27:32 2027 : 926] speechd:     Command sent to output module: |.
| (1)
[Sun Jan  3 21:27:32 2027 : 980] speechd:     Command sent to output module: |SPEAK
| (1)
[Sun Jan  3 21:27:32 2027 : 1017] speechd:     Reply from output module: |202 OK RECEIVING MESSAGE
|
[Sun Jan  3 21:27:32 2027 : 1024] speechd:     Command sent to output module: |<speak>Score : 6\
</speak>| (0)
[Sun Jan  3 21:27:32 2027 : 1047] speechd:     Command sent to output module: |
.
| (1)
[Sun Jan  3 21:27:33 2027 : 9108] speechd:     Got 16 bytes from output module over socket
"""


def sent(stamp, command):
    """An entry of a command sent to the synthesiser, in the minute of the excerpt above."""
    code = 1 if command.endswith("\n") else 0
    return (
        f"[Sun Jan  3 21:27:{stamp}] speechd:     "
        f"Command sent to output module: |{command}| ({code})\n"
    )


def second(text):
    return time.mktime(time.strptime(text, "%a %b %d %H:%M:%S %Y"))


class SpeechLogTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.path = os.path.join(self.folder.name, "speech-dispatcher.log")
        self.log = open(self.path, "w", encoding="utf-8")
        self.speech = SpeechLog(self.path)

    def tearDown(self):
        self.speech.close()
        self.log.close()
        self.folder.cleanup()

    def write(self, text):
        self.log.write(text)
        self.log.flush()

    def test_an_entry_stamped_before_the_one_above_it_is_a_second_later(self):
        self.write(AT_THE_TURN_OF_A_SECOND)
        [(stamp, text)] = self.speech.utterances()
        self.assertEqual(text, "Score : 6")
        self.assertAlmostEqual(stamp, second("Sun Jan  3 21:27:33 2027") + 0.001024, places=5)

    def test_utterances_as_the_log_grows(self):
        # Said as a key, as a character and as text; a command alone is no utterance, and an
        # entry is read once the next one has begun.
        entries = [
            sent("30 2027 : 100", "KEY\n"),
            sent("30 2027 : 200", "a"),
            sent("30 2027 : 300", "STOP\n"),
            sent("30 2027 : 400", "CHAR\n"),
            sent("30 2027 : 500", "5"),
            sent("31 2027 : 600", "SPEAK\n"),
            sent("31 2027 : 700", "<speak>Case 3, Erreurs : 2 &amp; plus</speak>"),
        ]
        self.write("".join(entries[:2]))
        self.assertEqual(self.speech.utterances(), [])
        self.write(entries[2][:50])
        self.assertEqual([text for _, text in self.speech.utterances()], ["a"])
        self.write(entries[2][50:] + "".join(entries[3:]) + entries[0])
        said = self.speech.utterances()
        self.assertEqual([text for _, text in said], ["a", "5", "Case 3, Erreurs : 2 & plus"])
        self.assertAlmostEqual(said[2][0], second("Sun Jan  3 21:27:31 2027") + 0.0007, places=5)


if __name__ == "__main__":
    unittest.main()
