// Listens to every sound of the game by numbers, as embedded in the program: the file format the
// sound service reads, the length, the level, silent ends (no click), the pitches of each figure,
// nothing near the top of the spectrum (no aliasing), and sounds that differ from each other.
#include <QFile>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {

constexpr int rate = 48000;
constexpr int headerBytes = 44;

QByteArray bytesOf(const QString& file) {
    QFile f(":/sounds/" + file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

quint32 le32(const QByteArray& b, int at) {
    return qFromLittleEndian<quint32>(b.constData() + at);
}
quint16 le16(const QByteArray& b, int at) {
    return qFromLittleEndian<quint16>(b.constData() + at);
}

// The samples after the header, as fractions of full scale.
std::vector<double> samplesOf(const QString& file) {
    const QByteArray b = bytesOf(file);
    std::vector<double> out;
    for (int at = headerBytes; at + 1 < b.size(); at += 2)
        out.push_back(static_cast<qint16>(le16(b, at)) / 32768.0);
    return out;
}

std::vector<double> slice(const std::vector<double>& s, double fromMs, double toMs) {
    const auto from = std::clamp<std::size_t>(std::size_t(fromMs * rate / 1000), 0, s.size());
    const auto to = std::clamp<std::size_t>(std::size_t(toMs * rate / 1000), from, s.size());
    return {s.begin() + from, s.begin() + to};
}

double dbfs(double x) {
    return 20 * std::log10(std::max(x, 1e-9));
}

double peakOf(const std::vector<double>& s) {
    double p = 0;
    for (double x : s)
        p = std::max(p, std::abs(x));
    return p;
}

double msOf(const std::vector<double>& s) {
    return 1000.0 * double(s.size()) / rate;
}

// The samples under a Hann window, so that a strong partial does not spread over the spectrum.
std::vector<double> windowed(std::vector<double> s) {
    const double n = double(s.size());
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] *= 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / (n - 1));
    return s;
}

// Power at one frequency of windowed samples (Goertzel).
double powerAt(const std::vector<double>& w, double hz) {
    const double c = 2 * std::cos(2 * std::numbers::pi * hz / rate);
    double a = 0, b = 0;
    for (double x : w) {
        const double next = x + c * a - b;
        b = a;
        a = next;
    }
    return a * a + b * b - c * a * b;
}

// The frequency with the most power between 100 Hz and 5 kHz, to 2 Hz.
double dominantHz(const std::vector<double>& s) {
    const std::vector<double> w = windowed(s);
    double best = 0, bestPower = -1;
    for (double hz = 100; hz <= 5000; hz += 2) {
        const double p = powerAt(w, hz);
        if (p > bestPower) {
            bestPower = p;
            best = hz;
        }
    }
    return best;
}

// Power summed over a grid of frequencies, every 25 Hz from fromHz up to toHz.
double bandPower(const std::vector<double>& s, double fromHz, double toHz) {
    const std::vector<double> w = windowed(s);
    double sum = 0;
    for (double hz = fromHz; hz < toHz; hz += 25)
        sum += powerAt(w, hz);
    return sum;
}

double centroidHz(const std::vector<double>& s) {
    const std::vector<double> w = windowed(s);
    double weighted = 0, total = 0;
    for (double hz = 25; hz < rate / 2; hz += 25) {
        const double p = powerAt(w, hz);
        weighted += hz * p;
        total += p;
    }
    return weighted / total;
}

const QStringList allSounds = {"TAVELUNE2.wav", "TAVELUNE1.wav", "TAVELUNE3.wav", "beep.wav"};

} // namespace

class SoundsTest : public QObject {
    Q_OBJECT

private slots:
    // Canonical RIFF/WAVE: PCM, one channel, 16-bit, 48 kHz, the samples right after a 44-byte
    // header and nothing after them.
    void format_data() {
        QTest::addColumn<QString>("file");
        for (const QString& f : allSounds)
            QTest::newRow(qPrintable(f)) << f;
    }
    void format() {
        QFETCH(QString, file);
        const QByteArray b = bytesOf(file);
        QVERIFY2(b.size() > headerBytes, qPrintable(file + " is missing or empty"));
        QCOMPARE(b.left(4), QByteArray("RIFF"));
        QCOMPARE(le32(b, 4), quint32(b.size() - 8));
        QCOMPARE(b.mid(8, 8), QByteArray("WAVEfmt "));
        QCOMPARE(le32(b, 16), 16u);
        QCOMPARE(le16(b, 20), 1u); // PCM
        QCOMPARE(le16(b, 22), 1u); // mono
        QCOMPARE(le32(b, 24), quint32(rate));
        QCOMPARE(le32(b, 28), quint32(rate * 2));
        QCOMPARE(le16(b, 32), 2u);
        QCOMPARE(le16(b, 34), 16u);
        QCOMPARE(b.mid(36, 4), QByteArray("data"));
        QCOMPARE(le32(b, 40), quint32(b.size() - headerBytes));
        QCOMPARE(b.size() % 2, 0);
    }

    // Length, level and ends. Each sound starts at once (the player hears the point as the key
    // goes down) but from silence, and dies away to silence: no click at either end. The beep
    // is short enough that the two of a double beep stand apart.
    void envelope_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<double>("shortestMs");
        QTest::addColumn<double>("longestMs");
        QTest::newRow("first point") << "TAVELUNE2.wav" << 60.0 << 160.0;
        QTest::newRow("second point, slow") << "TAVELUNE1.wav" << 120.0 << 199.0;
        QTest::newRow("second point, fast") << "TAVELUNE3.wav" << 80.0 << 170.0;
        QTest::newRow("beep") << "beep.wav" << 80.0 << 120.0;
    }
    void envelope() {
        QFETCH(QString, file);
        QFETCH(double, shortestMs);
        QFETCH(double, longestMs);
        const std::vector<double> s = samplesOf(file);
        QVERIFY(!s.empty());
        QVERIFY2(msOf(s) >= shortestMs && msOf(s) <= longestMs,
                 qPrintable(QString::number(msOf(s))));
        const double peak = dbfs(peakOf(s));
        QVERIFY2(peak < -3 && peak > -12, qPrintable(QString("peak %1 dBFS").arg(peak)));
        double sum = 0;
        for (double x : s)
            sum += x;
        QVERIFY2(std::abs(sum / double(s.size())) < 1e-3, "a DC offset");
        QVERIFY2(std::abs(s.front()) < 1e-3 && std::abs(s.back()) < 1e-3, "a step at an end");
        QVERIFY2(dbfs(peakOf(slice(s, 0, 0.25))) < -30, "a click at the start");
        QVERIFY2(dbfs(peakOf(slice(s, msOf(s) - 1, msOf(s)))) < -30, "a click at the end");
        QVERIFY2(dbfs(peakOf(slice(s, 0, 5))) > -20, "slow to start");
    }

    // The figures by their pitches: where each note of a sound lies in it, the strongest
    // frequency there, within a third of a semitone down and up.
    void pitch_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<double>("fromMs");
        QTest::addColumn<double>("toMs");
        QTest::addColumn<double>("lowHz");
        QTest::addColumn<double>("highHz");
        const auto note = [](const char* name, const char* file, double fromMs, double toMs,
                             double hz) {
            QTest::newRow(name) << QString(file) << fromMs << toMs << hz * 0.98 << hz * 1.02;
        };
        // The first point's blip slides up an octave to E6 and stays there.
        QTest::newRow("blip, sliding") << QString("TAVELUNE2.wav") << 0.0 << 12.0 << 600.0 << 950.0;
        note("blip, held", "TAVELUNE2.wav", 40, 110, 1318.5);
        note("blip, whole", "TAVELUNE2.wav", 0, 200, 1318.5);
        note("slow, A4", "TAVELUNE1.wav", 3, 65, 440);
        note("slow, E5", "TAVELUNE1.wav", 85, 200, 659.3);
        note("fast, C#6", "TAVELUNE3.wav", 2, 35, 1108.7);
        note("fast, E6", "TAVELUNE3.wav", 37, 70, 1318.5);
        note("fast, A6", "TAVELUNE3.wav", 72, 200, 1760);
        note("beep", "beep.wav", 0, 200, 880);
    }
    void pitch() {
        QFETCH(QString, file);
        QFETCH(double, fromMs);
        QFETCH(double, toMs);
        QFETCH(double, lowHz);
        QFETCH(double, highHz);
        const double hz = dominantHz(slice(samplesOf(file), fromMs, toMs));
        QVERIFY2(hz >= lowHz && hz <= highHz, qPrintable(QString("%1 Hz").arg(hz)));
    }

    // Band-limited and smooth: above 15 kHz, where no partial is made, the power stays 70 dB
    // below the whole. A naively stepped wave would fold its harmonics back in there, and a note
    // cut off anywhere in the sound would spread its click up there too.
    void nothingAtTheTop_data() { format_data(); }
    void nothingAtTheTop() {
        QFETCH(QString, file);
        const std::vector<double> s = samplesOf(file);
        const double top = bandPower(s, 15000, rate / 2);
        const double all = bandPower(s, 25, rate / 2);
        QVERIFY2(10 * std::log10(top / all) < -70,
                 qPrintable(QString("%1 dB").arg(10 * std::log10(top / all))));
    }

    // Each sound in a register of its own, the strongest frequencies of any two at least three
    // semitones apart; the fast figure brighter than the slow one.
    void distinct() {
        std::vector<double> dominant;
        for (const QString& f : allSounds)
            dominant.push_back(dominantHz(samplesOf(f)));
        for (std::size_t i = 0; i < dominant.size(); ++i)
            for (std::size_t j = i + 1; j < dominant.size(); ++j) {
                const double ratio =
                    std::max(dominant[i], dominant[j]) / std::min(dominant[i], dominant[j]);
                QVERIFY2(ratio > 1.18, qPrintable(allSounds[int(i)] + " and " + allSounds[int(j)] +
                                                  " sound alike"));
            }
        QVERIFY(centroidHz(samplesOf("TAVELUNE3.wav")) >
                1.5 * centroidHz(samplesOf("TAVELUNE1.wav")));
    }
};

QTEST_GUILESS_MAIN(SoundsTest)
#include "sounds_test.moc"
