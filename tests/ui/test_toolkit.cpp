// The toolkit services: twips, the two modal boxes with their French buttons, the bundled fonts.
#include "core/texts.h"
#include "ui/toolkit.h"
#include "ui_test_support.h"

#include <QAbstractButton>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPixmap>
#include <QTest>

using namespace tavelune;

// Runs the toolkit functions in real Qt widgets and checks what they return and what they put on
// screen. Where a slot has a namesake ending in _data, Qt Test calls that one first to fill a
// table, then runs the slot once per row, QFETCH reading the columns by name. The box calls block
// until the box is answered, so each test registers a callback before the call; the callback
// inspects the open box and presses a button, and the test then checks the returned answer. The
// default locale, set once before the other slots, and the message handler are process-wide state,
// so a test that replaces the handler must put it back.
class TestToolkit : public QObject {
    Q_OBJECT

private slots:
    // German is neither the expected language nor English, so a box that took its button texts
    // from the default locale would not offer the Oui, Non and Annuler that later tests look for.
    void initTestCase() {
        testing::failOnQtWarnings();
        // The boxes must speak French whatever the locale says.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    // 15 twips make a pixel, to the nearest.
    void twipsToPixels_data() {
        QTest::addColumn<int>("twips");
        QTest::addColumn<int>("pixels");
        QTest::newRow("zero") << 0 << 0;
        // 7 / 15 is 0.47 and 8 / 15 is 0.53, so these two rows sit on either side of the rounding
        // point and would catch truncation as well as rounding up.
        QTest::newRow("7 rounds down") << 7 << 0;
        QTest::newRow("8 rounds up") << 8 << 1;
        QTest::newRow("one pixel") << 15 << 1;
        // 1224 / 15 is 81.6, which gives 82, while the picture's 1170 divides exactly into 78.
        QTest::newRow("square as placed") << 1224 << 82;
        QTest::newRow("square's picture") << 1170 << 78;
        QTest::newRow("digit 3's picture") << 1185 << 79;
        QTest::newRow("ERREUR left, .8 up") << 4752 << 317;
        QTest::newRow("bt(7) left, .2 down") << 2808 << 187;
        QTest::newRow("background width") << 9600 << 640;
        QTest::newRow("splash") << 2805 << 187;
    }
    void twipsToPixels() {
        QFETCH(int, twips);
        QFETCH(int, pixels);
        QCOMPARE(toolkit::twipsToPixels(twips), pixels);
    }

    void twipsRectConvertsEachValue() {
        // Left 194.4 becomes 194, top is exactly 288, width 108.8 becomes 109 and height 36.8
        // becomes 37. The arguments are left, top, width and height, in the order QRect takes
        // them.
        QCOMPARE(toolkit::twipsRect(2916, 4320, 1632, 552), QRect(194, 288, 109, 37));
    }

    // The toolkit's warnings that tell the player nothing stay off standard error; every other
    // message, of the same category or with the same words elsewhere, goes on.
    void toolkitNoise_data() {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("passedOn");
        // %1 takes the surface the event is for. Only a null one, 0x0, marks the message as noise,
        // so the rows vary the address and the category separately to show that both must match.
        const QString leave = QStringLiteral(
            "virtual void "
            "QtWaylandClient::QWaylandTextInputv3::zwp_text_input_v3_leave(wl_surface*) "
            "Got leave event for surface %1 focused surface 0x5596bf614290");
        QTest::newRow("leave of a surface gone")
            << "qt.qpa.wayland.textinput" << leave.arg(QLatin1String("0x0")) << false;
        QTest::newRow("leave of another surface")
            << "qt.qpa.wayland.textinput" << leave.arg(QLatin1String("0x5596bf794ab0")) << true;
        QTest::newRow("same words, other category")
            << "qt.qpa.wayland" << leave.arg(QLatin1String("0x0")) << true;
        QTest::newRow("key the screen reader was slow to see")
            << "default"
            << "QSpiApplication::keyEventError QDBusError(...)" << false;
        QTest::newRow("its late answer for that key")
            << "default"
            << "QSpiApplication::notifyKeyboardListenerCallback with no queued key called" << false;
        QTest::newRow("any other warning") << "default"
                                           << "QWidget::repaint: Recursive repaint" << true;
    }
    void toolkitNoise() {
        QFETCH(QString, category);
        QFETCH(QString, message);
        QFETCH(bool, passedOn);
        // Static because the handler below is a plain function pointer: its lambda can capture
        // nothing, yet must reach the list. The list outlives a row, hence the clear.
        static QStringList received;
        received.clear();
        // The recorder goes in before quietToolkitNoise, so that whatever the toolkit passes on
        // ends up in the list.
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { received << text; });
        toolkit::quietToolkitNoise();
        // QLoggingCategory keeps the pointer it is given and does not copy the text, so the byte
        // array must outlive the category.
        const QByteArray name = category.toUtf8();
        QLoggingCategory logging(name.constData());
        // Without noquote, QDebug would put quotation marks around the QString, and the exact
        // match in the list would fail even for a message that was passed on.
        qCWarning(logging).noquote() << message;
        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave the recorder installed for the tests that follow.
        qInstallMessageHandler(previous);
        QCOMPARE(received.contains(message), passedOn);
    }

    // Style 0 shows OK alone; a carriage return breaks the line.
    void okBox() {
        const auto seen =
            testing::whenMessageBoxOpens(QStringLiteral("LE JEU"), [](QMessageBox* box) {
                QCOMPARE(box->text(), QStringLiteral("ligne 1\nligne 2"));
                QCOMPARE(box->icon(), QMessageBox::NoIcon);
                QCOMPARE(box->buttons().size(), 1);
                testing::clickButton(box, QStringLiteral("OK"));
            });
        QCOMPARE(toolkit::messageBox(nullptr, QStringLiteral("ligne 1\rligne 2"),
                                     QStringLiteral("LE JEU"), texts::BoxStyle::Ok),
                 toolkit::BoxAnswer::Ok);
        // Shows that the checks in the callback had their turn; the returned answer alone would
        // not tell.
        QVERIFY(*seen);
    }

    // Style 36: Oui and Non with a question mark; Oui is 6, anything else No.
    void yesNoBox_data() {
        QTest::addColumn<QString>("answer"); // a button's text, or "Escape"
        // The enumerators travel through the table as int, so the result of messageBox is cast the
        // same way before it is compared.
        QTest::addColumn<int>("result");
        QTest::newRow("Oui") << QStringLiteral("Oui") << static_cast<int>(toolkit::BoxAnswer::Yes);
        QTest::newRow("Non") << QStringLiteral("Non") << static_cast<int>(toolkit::BoxAnswer::No);
        QTest::newRow("Escape") << QStringLiteral("Escape")
                                << static_cast<int>(toolkit::BoxAnswer::No);
    }
    void yesNoBox() {
        QFETCH(QString, answer);
        QFETCH(int, result);
        const auto seen =
            testing::whenMessageBoxOpens(QStringLiteral("FIN"), [&](QMessageBox* box) {
                QCOMPARE(box->icon(), QMessageBox::Question);
                QCOMPARE(box->buttons().size(), 2);
                QVERIFY(testing::buttonWithText(box, QStringLiteral("Oui")) != nullptr);
                QVERIFY(testing::buttonWithText(box, QStringLiteral("Non")) != nullptr);
                // Escape leaves the box without pressing either button, and must count as No.
                if (answer == QLatin1String("Escape")) {
                    QTest::keyClick(box, Qt::Key_Escape);
                } else {
                    testing::clickButton(box, answer);
                }
            });
        QCOMPARE(static_cast<int>(toolkit::messageBox(
                     nullptr, QStringLiteral("Vous avez perdu\rOn recommence ?"),
                     QStringLiteral("FIN"), texts::BoxStyle::YesNoQuestion)),
                 result);
        QVERIFY(*seen);
    }

    // The input box shows prompt, title and default text; OK gives the field, Annuler nothing.
    void inputBox_data() {
        QTest::addColumn<QString>("typed"); // replaces the default text when not null
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("reply");
        // A null QString in the typed column means that the field is left alone, so OK returns the
        // default 2000.
        QTest::newRow("default kept")
            << QString() << QStringLiteral("OK") << QStringLiteral("2000");
        QTest::newRow("typed") << QStringLiteral("150.5") << QStringLiteral("OK")
                               << QStringLiteral("150.5");
        QTest::newRow("emptied") << QStringLiteral("") << QStringLiteral("OK") << QString();
        // 123 is typed before Annuler is pressed, so the row proves that the text is dropped and
        // not merely left unchanged.
        QTest::newRow("Annuler") << QStringLiteral("123") << QStringLiteral("Annuler") << QString();
    }
    void inputBox() {
        QFETCH(QString, typed);
        QFETCH(QString, button);
        QFETCH(QString, reply);
        bool seen = false;
        // The callback captures locals by reference, which holds because inputBox does not return
        // until the box is closed.
        testing::whenModalOpens([&](QWidget* box) {
            seen = true;
            QCOMPARE(box->windowTitle(), QStringLiteral("VITESSE"));
            const QList<QLabel*> labels = box->findChildren<QLabel*>();
            QVERIFY(std::any_of(labels.begin(), labels.end(), [](QLabel* label) {
                return label->text() == QStringLiteral("Un nombre entre 100 et 4000 ms");
            }));
            auto* field = box->findChild<QLineEdit*>();
            QVERIFY(field != nullptr);
            QCOMPARE(field->text(), QStringLiteral("2000"));
            QCOMPARE(field->contextMenuPolicy(), Qt::NoContextMenu);
            QVERIFY(testing::buttonWithText(box, QStringLiteral("OK")) != nullptr);
            QVERIFY(testing::buttonWithText(box, QStringLiteral("Annuler")) != nullptr);
            // An empty text is not null, so it still enters here. With everything selected, the
            // first typed key replaces the default; an empty text sends no key at all, so Delete
            // has to remove the selection.
            if (!typed.isNull()) {
                field->selectAll();
                QTest::keyClicks(field, typed);
                if (typed.isEmpty()) {
                    QTest::keyClick(field, Qt::Key_Delete);
                }
            }
            testing::clickButton(box, button);
        });
        const QString answer =
            toolkit::inputBox(nullptr, QStringLiteral("Un nombre entre 100 et 4000 ms"),
                              QStringLiteral("VITESSE"), QStringLiteral("2000"));
        QVERIFY(seen);
        // QString compares null and empty as equal, so this check does not tell an emptied field
        // from a cancelled box.
        QCOMPARE(answer, reply);
        QVERIFY(answer.isEmpty() == reply.isEmpty());
    }

    // The bundled stand-ins are the fonts really used, at 12 points for 96 dots per inch.
    // Embedded pictures come whole and pixel for pixel as Qt's own loading gives them; icons
    // carry both sizes.
    void embeddedPictures() {
        for (const char* name : {"background", "digit-3", "splash-4", "pointer"}) {
            // Compared as images because QPixmap has no equality operator; QImage compares size
            // and pixel content.
            const QString path = QStringLiteral(":/pictures/%1.png").arg(QLatin1String(name));
            QCOMPARE(toolkit::embeddedPicture(path).toImage(), QPixmap(path).toImage());
        }
        // 79 pixels is also what 1185 twips, the digit's picture in the table above, convert to.
        QCOMPARE(toolkit::embeddedPicture(QStringLiteral(":/pictures/digit-3.png")).size(),
                 QSize(79, 79));
        const QIcon icon = toolkit::embeddedIcon(QStringLiteral(":/pictures/icon-window-32.png"),
                                                 QStringLiteral(":/pictures/icon-window-16.png"));
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        QCOMPARE(icon.availableSizes(), (QList<QSize>{QSize(32, 32), QSize(16, 16)}));
    }

    void bundledFonts() {
        const QFont normande = toolkit::normandeFont(12, true);
        // QFontInfo reports the family that was actually matched, whereas QFont would only repeat
        // the one asked for, so a font that failed to load shows up here.
        QCOMPARE(QFontInfo(normande).family(), QStringLiteral("Abril Fatface"));
        // Points are 1/72 inch, so at 96 dots per inch 12 points give 12 * 96 / 72 = 16 pixels,
        // and the 8.25 points below give 11.
        QCOMPARE(normande.pixelSize(), 16);
        QVERIFY(normande.bold());
        const QFont sansSerif = toolkit::sansSerifFont(8.25, true);
        QCOMPARE(QFontInfo(sansSerif).family(), QStringLiteral("Arimo"));
        QCOMPARE(sansSerif.pixelSize(), 11);
    }
};

QTEST_MAIN(TestToolkit)
#include "test_toolkit.moc"
