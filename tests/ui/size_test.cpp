// The window at any size: at its designed size every control is where it was before the window
// could be resized; larger, the chart takes the room; smaller, the window goes down to a size
// that keeps every control whole; on a screen too small for it, as at a large scale factor, it
// fits the screen. CTest runs it at the scale factors 1, 1.25, 1.5 and 2 on a 1280 by 1024
// screen, and at 1 on an 800 by 600 one.
#include "ApplicationTestMain.h"
#include "WindowHelpers.h"

#include <QScreen>

#include <memory>

namespace
{

const QSize TailleDesignee(1022, 449);
const QPoint PlaceDesignee(14, 26);

// Where each control lay, in its parent, at the designed size.
const QList<std::pair<QString, QRect>> Designees{
    {"Label6", {24, 32, 21, 13}},
    {"Chart1", {336, 24, 665, 417}},
    {"GroupBox1", {176, 32, 153, 409}},
    {"Label10", {8, 32, 33, 13}},
    {"Label1", {8, 64, 33, 13}},
    {"Label2", {8, 104, 33, 13}},
    {"Label3", {8, 144, 33, 13}},
    {"Label4", {8, 184, 33, 13}},
    {"Label5", {8, 224, 33, 13}},
    {"Label7", {8, 264, 33, 13}},
    {"Label8", {8, 304, 33, 13}},
    {"Label9", {8, 344, 33, 13}},
    {"EditPwm8", {48, 24, 41, 21}},
    {"EditPwm7", {48, 64, 41, 21}},
    {"EditPwm6", {48, 104, 41, 21}},
    {"EditPwm5", {48, 144, 41, 21}},
    {"EditPwm4", {48, 184, 41, 21}},
    {"EditPwm3", {48, 224, 41, 21}},
    {"EditPwm2", {48, 264, 41, 21}},
    {"EditPwm1", {48, 304, 41, 21}},
    {"EditPwm0", {48, 344, 41, 21}},
    {"UpDown1", {88, 344, 16, 24}},
    {"UpDown2", {88, 304, 16, 24}},
    {"UpDown3", {88, 264, 16, 24}},
    {"UpDown4", {88, 224, 16, 24}},
    {"UpDown5", {88, 184, 16, 24}},
    {"UpDown6", {88, 145, 16, 24}},
    {"UpDown7", {88, 105, 16, 24}},
    {"UpDown8", {89, 65, 16, 24}},
    {"UpDown9", {89, 25, 16, 24}},
    {"ComboBoxPort", {64, 32, 73, 21}},
    {"ButtonLecture", {8, 72, 145, 25}},
    {"ButtonEcriture", {192, 408, 121, 25}},
    {"RadioGroup1", {8, 128, 153, 137}},
    {"RadioButton1", {16, 144, 145, 17}},
    {"RadioButton2", {16, 208, 121, 17}},
    {"RadioButton3", {16, 224, 121, 17}},
    {"ButtonCharger", {16, 352, 145, 25}},
    {"Button1", {16, 384, 145, 25}},
    {"RadioButtonPwm0", {16, 160, 113, 17}},
    {"RadioButtonPwm8", {16, 176, 113, 17}},
    {"CheckLinearisation", {16, 240, 89, 17}},
    {"AvancementEchange", {8, 272, 153, 76}},
    {"ButtonVerification", {8, 100, 145, 25}},
    {"ButtonFormes", {16, 416, 145, 25}},
};

// The first control, and its parent, that is not whole within its parent; empty when all are.
QString controleCoupe(QWidget &fenetre)
{
    for (QWidget *controle : fenetre.findChildren<QWidget *>()) {
        if (controle->isWindow() || !controle->isVisibleTo(&fenetre))
            continue;
        const QWidget *parent = controle->parentWidget();
        if (!parent->rect().contains(controle->geometry()))
            return controle->objectName() + QStringLiteral(" in ") + parent->objectName();
    }
    return {};
}

// A control that the chart or a button added beside the designed ones overlaps, with it; empty
// when none is.
QString controlesSuperposes(QWidget &fenetre)
{
    const QList<QWidget *> controles = fenetre.findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (const char *nom : {"Chart1", "ButtonVerification", "ButtonFormes"}) {
        const QWidget *a = control<QWidget>(fenetre, QString::fromLatin1(nom));
        for (const QWidget *b : controles)
            if (b != a && !b->isWindow() && a->geometry().intersects(b->geometry()))
                return a->objectName() + QStringLiteral(" and ") + b->objectName();
    }
    return {};
}

} // namespace

class SizeTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TForm1> window;

    QWidget *courbe() { return control<QWidget>(*window, QStringLiteral("Chart1")); }

    void compareAuxPlacesDesignees(bool aussiLaCourbe)
    {
        for (const auto &[nom, place] : Designees)
            if (aussiLaCourbe || nom != QStringLiteral("Chart1"))
                QCOMPARE(control<QWidget>(*window, nom)->geometry(), place);
    }

private slots:
    void init() { window = demarrer(); }
    void cleanup() { window.reset(); }

    void atTheDesignedSizeEveryControlIsWhereItWas()
    {
        window->resize(TailleDesignee);
        compareAuxPlacesDesignees(true);
        QCOMPARE(controleCoupe(*window), QString());
        QCOMPARE(controlesSuperposes(*window), QString());
    }

    void largerTheChartTakesTheRoom()
    {
        window->resize(1300, 700);
        QCOMPARE(courbe()->geometry(), QRect(336, 24, 1300 - 336 - 21, 700 - 24 - 8));
        compareAuxPlacesDesignees(false);
    }

    void smallerItStopsWhereEveryControlIsWhole()
    {
        window->resize(100, 100);
        QCOMPARE(window->size(), window->minimumSize());
        QCOMPARE(window->minimumSize(), QSize(336 + 240 + 21, 449));
        QCOMPARE(courbe()->geometry(), QRect(336, 24, 240, 417));
        compareAuxPlacesDesignees(false);
        QCOMPARE(controleCoupe(*window), QString());
        QCOMPARE(controlesSuperposes(*window), QString());
    }

    // Where the designed size fits the screen, the window keeps it and its place; elsewhere it
    // is moved and narrowed into the screen, frame included, its controls whole.
    void itFitsTheScreen()
    {
        const QRect ecran = window->screen()->availableGeometry();
        const QRect f = window->frameGeometry();
        const QRect g = window->geometry();
        const QMargins cadre(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(),
                             f.bottom() - g.bottom());
        const QRect designee(PlaceDesignee, TailleDesignee.grownBy(cadre));
        if (ecran.contains(designee)) {
            QCOMPARE(window->pos(), PlaceDesignee);
            QCOMPARE(window->size(), TailleDesignee);
        } else {
            QVERIFY2(ecran.contains(window->frameGeometry()),
                     qPrintable(QStringLiteral("%1,%2 %3x%4 on a screen of %5x%6")
                                    .arg(window->frameGeometry().x())
                                    .arg(window->frameGeometry().y())
                                    .arg(window->frameGeometry().width())
                                    .arg(window->frameGeometry().height())
                                    .arg(ecran.width())
                                    .arg(ecran.height())));
            // As wide as the screen lets it be, but for a pixel that a fractional scale factor
            // may round.
            QVERIFY(window->frameGeometry().width() >=
                    std::min(designee.width(), ecran.width() - 1));
        }
        QCOMPARE(controleCoupe(*window), QString());
        QCOMPARE(controlesSuperposes(*window), QString());
        compareAuxPlacesDesignees(false);
    }
};

APPLICATION_TEST_MAIN(SizeTest)
#include "size_test.moc"
