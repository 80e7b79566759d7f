// The main window at start-up and under the spin buttons, the edit boxes and the port box.
#include "ApplicationTestMain.h"
#include "Messages.h"
#include "ModalBoxes.h"
#include "Unit1.h"
#include "WindowHelpers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace
{

// Collects each point's x in the chart's order; as the start-up test shows, point k sits at row k.
QList<double> curveX(TForm1 &window)
{
    QList<double> xs;
    for (const auto &point : chart(window)->points())
        xs << point.x;
    return xs;
}

} // namespace

class WindowTest : public QObject
{
    Q_OBJECT

private slots:
    void startUpShowsTheDefaultTable()
    {
        // At start-up the edit boxes, spin positions and curve all mirror the start table: point k
        // is at x equal to the value, y equal to k, and drawn red.
        const auto window = demarrer();
        QCOMPARE(window->tablePwm(), TableDeDepart);
        for (int i = 0; i < 9; ++i) {
            QCOMPARE(edit(*window, i)->text(), QString::number(TableDeDepart[i]));
            QCOMPARE(spin(*window, i)->position(), TableDeDepart[i]);
        }
        const auto &points = chart(*window)->points();
        QCOMPARE(points.size(), 9);
        for (int k = 0; k < 9; ++k) {
            QCOMPARE(points[k].x, TableDeDepart[k]);
            QCOMPARE(points[k].y, k);
            QCOMPARE(points[k].color, QColor(Qt::red));
        }
        QCOMPARE(window->pointSelectionne(), -1);
        QCOMPARE(window->modeReglage(), 1);
        QVERIFY(control<QRadioButton>(*window, QStringLiteral("RadioButton1"))->isChecked());
        QVERIFY(!window->stepTimerActive());
        // The port name comes from the port box's current text.
        QCOMPARE(QString::fromStdString(window->nomPort()),
                 control<QComboBox>(*window, QStringLiteral("ComboBoxPort"))->currentText());
        QCOMPARE(window->windowTitle(), QStringLiteral("Programme de patch des PWM de VELDRA"));
        QCOMPARE(window->pos(), QPoint(14, 26));
    }

    void theInitialisationRunsOnlyAtTheFirstActivation()
    {
        const auto window = demarrer();
        auto *ports = control<QComboBox>(*window, QStringLiteral("ComboBoxPort"));
        // Comparing this count after the activations below shows that the port list was not filled
        // a second time.
        const int listed = ports->count();
        // A box opened and closed, then another window taking the focus and giving it back.
        ModalBoxes boxes;
        // The box is shown and closed through ModalBoxes; then the focus goes to another window
        // and comes back.
        AfficherMessage(QStringLiteral("Lecture terminée"));
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));

        QCOMPARE(ports->count(), listed);
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Lecture terminée")});
        QCOMPARE(boxes.shown[0].title, TitreDuProgramme());
        QCOMPARE(boxes.shown[0].icon, QMessageBox::NoIcon);
    }

    void editTextsAreConvertedLikeTheFrameworkDoes()
    {
        // The callback sets the edit texts before the table is built from them.
        const auto window = demarrer([](TForm1 &w) {
            const char *texts[] = {"300", "-1", "$FF", " 7", "0x10", "+12", "0", "1", "2"};
            for (int i = 0; i < 9; ++i)
                edit(w, i)->setText(QString::fromLatin1(texts[i]));
        });
        // Out-of-range texts wrap to a byte: "300" gives 44 (300 − 256) and "-1" gives 255. "$FF"
        // and "0x10" are read as hexadecimal, and a leading space or sign is accepted.
        const TableauPwm expected{44, 255, 255, 7, 16, 12, 0, 1, 2};
        QCOMPARE(window->tablePwm(), expected);
        // The box's text is rewritten with the converted value.
        QCOMPARE(edit(*window, 0)->text(), QStringLiteral("44"));
        QCOMPARE(spin(*window, 1)->position(), 255);
    }

    void aTextThatIsNoNumberStopsTheInitialisationAtItsRow_data()
    {
        // None of these texts is accepted; a trailing space fails even though a leading one passed
        // above.
        QTest::addColumn<QString>("text");
        QTest::newRow("letters") << QStringLiteral("abc");
        QTest::newRow("trailing space") << QStringLiteral("7 ");
        QTest::newRow("empty") << QString();
        QTest::newRow("lone sign") << QStringLiteral("+");
        QTest::newRow("decimal point") << QStringLiteral("1.5");
    }

    void aTextThatIsNoNumberStopsTheInitialisationAtItsRow()
    {
        QFETCH(QString, text);
        ModalBoxes boxes;
        // The error box takes the focus from the window at once.
        const auto window = demarrer([&](TForm1 &w) { edit(w, 3)->setText(text); }, false);
        // The error box opens from the event loop after start-up, hence the wait.
        QTRY_COMPARE(boxes.shown.size(), 1);

        QCOMPARE(boxes.shown[0].text,
                 QStringLiteral("'%1' n'est pas une valeur entière correcte.").arg(text));
        QCOMPARE(boxes.shown[0].icon, QMessageBox::Critical);
        QCOMPARE(boxes.shown[0].title, TitreDuProgramme());
        // Rows 0 to 2 keep their values and rows from 3 on stay 0, so the setup stops at the bad
        // row; the curve is never drawn, the port box never filled, and the bad text stays in the
        // box.
        const TableauPwm rowsBeforeOnly{0, 10, 20, 0, 0, 0, 0, 0, 0};
        QCOMPARE(window->tablePwm(), rowsBeforeOnly);
        QCOMPARE(spin(*window, 2)->position(), 20);
        QCOMPARE(spin(*window, 3)->position(), 0);
        QVERIFY(chart(*window)->points().isEmpty());
        QCOMPARE(control<QComboBox>(*window, QStringLiteral("ComboBoxPort"))->count(), 0);
        QCOMPARE(edit(*window, 3)->text(), text);
        QCOMPARE(window->modeReglage(), 1);
    }

    void aSpinClickChangesItsEntryAndItsViewsOnly()
    {
        const auto window = demarrer();
        ModalBoxes boxes;
        // One click takes row 4 from 60 to 61; its edit box, spin and curve point follow, while
        // the other rows, the pick and the mode stay as they were, and no box opens.
        QTest::mouseClick(spin(*window, 4)->upArrow(), Qt::LeftButton);

        TableauPwm expected = TableDeDepart;
        expected[4] = 61;
        QCOMPARE(window->tablePwm(), expected);
        QCOMPARE(edit(*window, 4)->text(), QStringLiteral("61"));
        QCOMPARE(spin(*window, 4)->position(), 61);
        QCOMPARE(curveX(*window), (QList<double>{0, 10, 20, 40, 61, 110, 160, 200, 255}));
        QCOMPARE(edit(*window, 5)->text(), QStringLiteral("110"));
        QCOMPARE(window->pointSelectionne(), -1);
        QCOMPARE(window->modeReglage(), 1);
        QVERIFY(boxes.shown.isEmpty());

        // The down arrow steps back by one, restoring the start table.
        QTest::mouseClick(spin(*window, 4)->downArrow(), Qt::LeftButton);
        QCOMPARE(window->tablePwm(), TableDeDepart);
    }

    void theSpinButtonsStopAtTheirLimitsWithoutAClick()
    {
        const auto window = demarrer();
        // Rows 8 and 0 start at 255 and 0; an arrow past that limit emits no clicked signal and
        // changes no entry.
        QSignalSpy top(spin(*window, 8), &UpDown::clicked);
        QSignalSpy bottom(spin(*window, 0), &UpDown::clicked);
        QTest::mouseClick(spin(*window, 8)->upArrow(), Qt::LeftButton);
        QTest::mouseClick(spin(*window, 0)->downArrow(), Qt::LeftButton);
        QCOMPARE(top.count(), 0);
        QCOMPARE(bottom.count(), 0);
        QCOMPARE(window->tablePwm(), TableDeDepart);

        // Setting a position from the program is no click either.
        spin(*window, 3)->setPosition(77);
        QCOMPARE(window->tablePwm()[3], 40);
    }

    // Typing alone changes nothing; a click on an arrow, which leaves the focus in the box,
    // takes the value first.
    void typedTextIsTakenBeforeASpinClick()
    {
        const auto window = demarrer();
        edit(*window, 2)->setFocus();
        edit(*window, 2)->clear();
        // Until a click, the typed 99 reaches neither the table nor the curve.
        QTest::keyClicks(edit(*window, 2), QStringLiteral("99"));
        QCOMPARE(window->tablePwm(), TableDeDepart);
        QCOMPARE(chart(*window)->points()[2].x, 20);

        // A click on another row's arrow first takes row 2's typed 99, then steps row 6 from 160
        // to 161.
        QTest::mouseClick(spin(*window, 6)->upArrow(), Qt::LeftButton);
        QCOMPARE(edit(*window, 2)->text(), QStringLiteral("99"));
        QCOMPARE(window->tablePwm()[2], 99);
        QCOMPARE(window->tablePwm()[6], 161);

        // The box's own arrow steps from the value typed.
        edit(*window, 2)->selectAll();
        QTest::keyClicks(edit(*window, 2), QStringLiteral("50"));
        // Row 2's own arrow steps from the typed 50, giving 51.
        QTest::mouseClick(spin(*window, 2)->upArrow(), Qt::LeftButton);
        QCOMPARE(window->tablePwm()[2], 51);
        QCOMPARE(edit(*window, 2)->text(), QStringLiteral("51"));
    }

    // Wider than its text needs, so that a title bar shows the whole title.
    void aMessageBoxIsWideEnoughForItsTitle()
    {
        ModalBoxes boites;
        int largeur = 0;
        int titre = 0;
        // While the box is open, its width is taken along with the width of its title in the bold
        // version of the box's font; the box must be at least 160 pixels wider than that title.
        boites.whileOpen = [&](const ShownBox &boite) {
            QWidget *ouverte = QApplication::activeModalWidget();
            largeur = ouverte->width();
            QFont police = ouverte->font();
            police.setBold(true);
            titre = QFontMetrics(police).horizontalAdvance(boite.title);
        };
        AfficherMessage(QStringLiteral("OK"));
        QCOMPARE(boites.texts(), QStringList{"OK"});
        QVERIFY2(largeur >= titre + 160, qPrintable(QString::number(largeur)));
    }

    void aPickedPointStaysBlackThroughSpinClicks()
    {
        const auto window = demarrer();
        PwmChart *curve = chart(*window);
        // Picks row 3 by clicking at the pixel of its point.
        const QPoint centre = curve->pixelOf(curve->points()[3]);
        QTest::mouseClick(curve, Qt::LeftButton, {}, centre);
        QCOMPARE(window->pointSelectionne(), 3);

        // A spin click on another row keeps the pick; only point 3 is black and all the others are
        // red.
        QTest::mouseClick(spin(*window, 0)->upArrow(), Qt::LeftButton);
        QCOMPARE(window->pointSelectionne(), 3);
        for (const auto &point : curve->points())
            QCOMPARE(point.color, point.y == 3 ? QColor(Qt::black) : QColor(Qt::red));
    }

    void thePortNameIsTheBoxsWholeText()
    {
        const auto window = demarrer();
        auto *ports = control<QComboBox>(*window, QStringLiteral("ComboBoxPort"));
        // The name follows the typing in the editable box and is its whole text, long path
        // included.
        for (const QString &nom : {QStringLiteral("ttyUSB100"),
                                   QStringLiteral("serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3D4-"
                                                  "if00-port0")}) {
            ports->lineEdit()->selectAll();
            QTest::keyClicks(ports, nom);
            QCOMPARE(QString::fromStdString(window->nomPort()), nom);
        }

        ports->lineEdit()->selectAll();
        // Erasing the text gives an empty name.
        QTest::keyClick(ports, Qt::Key_Backspace);
        QCOMPARE(QString::fromStdString(window->nomPort()), QString());

        ports->clear();
        ports->addItem(QStringLiteral("ttyACM0"));
        ports->addItem(QStringLiteral("ttyACM1"));
        ports->setCurrentIndex(0);
        // Key Down moves to the next item, and the name follows a change of selection as well as
        // typing.
        QTest::keyClick(ports, Qt::Key_Down);
        QCOMPARE(QString::fromStdString(window->nomPort()), QStringLiteral("ttyACM1"));
    }
};

APPLICATION_TEST_MAIN(WindowTest)
#include "window_test.moc"
