// The chart, the window and a read's progress panel show, pixel for pixel, what references
// recorded from an earlier build showed after the same session of edits or at the same points of
// a read; and what the repaints of the changed parts leave on screen is what a whole repaint
// draws. With VELDRA_ENREGISTRER_REFERENCES set to a folder, the test records its images there
// instead of comparing them.
#include "ApplicationTestMain.h"
#include "AvancementEchange.h"
#include "Bench.h"
#include "ModalBoxes.h"

#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>
#include <QWindow>

#include <optional>

namespace
{

// The port box shows the simulated controller's port, whose number changes from run to run.
QImage sansLeNomDuPort(QWidget &window, QImage image)
{
    QPainter peintre(&image);
    peintre.fillRect(control<QComboBox>(window, QStringLiteral("ComboBoxPort"))->geometry(),
                     Qt::black);
    return image;
}

QImage image(const QPixmap &pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_RGB32);
}

// The first pixel where two images differ, for the failure's message.
QString difference(const QImage &vu, const QImage &attendu)
{
    if (vu.size() != attendu.size())
        return QStringLiteral("size %1x%2 instead of %3x%4")
            .arg(vu.width())
            .arg(vu.height())
            .arg(attendu.width())
            .arg(attendu.height());
    for (int y = 0; y < vu.height(); ++y)
        for (int x = 0; x < vu.width(); ++x)
            if (vu.pixel(x, y) != attendu.pixel(x, y))
                return QStringLiteral("pixel %1,%2 is %3 instead of %4")
                    .arg(x)
                    .arg(y)
                    .arg(vu.pixel(x, y), 8, 16)
                    .arg(attendu.pixel(x, y), 8, 16);
    return {};
}

} // namespace

class PixelsTest : public BenchTest
{
    Q_OBJECT

public:
    PixelsTest() : BenchTest(attentesDivisees(20)) {}

private:
    QString enregistrement = qEnvironmentVariable("VELDRA_ENREGISTRER_REFERENCES");

    PwmChart *courbe() { return chart(window()); }

    int colonne(double valeur) { return courbe()->pixelOf({valeur, 0, Qt::red}).x(); }

    QPoint centreDuPoint(int index)
    {
        for (const auto &point : courbe()->points())
            if (point.y == index)
                return courbe()->pixelOf(point);
        qFatal("no point for entry %d", index);
    }

    // After the step's repaints: the screen shows what a whole repaint of the window draws, and
    // the chart (and the window, when asked) match the references of the step `nom`.
    void verifier(const QString &nom, bool aussiLaFenetre)
    {
        // The chart works out what moved in one pass of the event loop and repaints in the next.
        for (int passe = 0; passe < 3; ++passe)
            QCoreApplication::processEvents();
        const QImage entiere = image(window().grab());
        const QImage ecran = image(window().screen()->grabWindow(window().winId()));
        const QString ecart = difference(ecran, entiere);
        QVERIFY2(ecart.isEmpty(), qPrintable(nom + QStringLiteral(", on screen: ") + ecart));

        QList<std::pair<QString, QImage>> vues{
            {nom + QStringLiteral("-chart"), image(courbe()->grab())}};
        if (aussiLaFenetre)
            vues.append({nom + QStringLiteral("-window"), sansLeNomDuPort(window(), entiere)});
        for (const auto &[fichier, vue] : vues)
            comparer(fichier, vue);
    }

    // `vue` matches the reference `fichier`, or is recorded as it.
    void comparer(const QString &fichier, const QImage &vue)
    {
        if (!enregistrement.isEmpty()) {
            QVERIFY(vue.save(enregistrement + u'/' + fichier + QStringLiteral(".png")));
            return;
        }
        const QImage reference(QStringLiteral(VELDRA_REFERENCES "/") + fichier +
                               QStringLiteral(".png"));
        QVERIFY2(!reference.isNull(), qPrintable(fichier + QStringLiteral(": no reference")));
        const QString ecartReference =
            difference(vue, reference.convertToFormat(QImage::Format_RGB32));
        QVERIFY2(ecartReference.isEmpty(), qPrintable(fichier + u' ' + ecartReference));
    }

private slots:
    void initTestCase()
    {
        // A text cursor that blinks would make two images of the same window differ.
        QApplication::setCursorFlashTime(0);
    }

    // The progress of a read, at its start, while it waits and at its end, as the panel is
    // laid out when first shown.
    void theProgressLooksAsItDid()
    {
        auto *avancement =
            control<AvancementEchange>(window(), QStringLiteral("AvancementEchange"));
        const struct {
            const char *nom;
            const char *motif;
            qint64 fait;
        } etats[] = {{"9-progress-start", "Ouverture du port", 0},
                     {"9-progress-waiting", "Attente de la réponse de VELDRA", 2500},
                     {"9-progress-end", "Réception de la table", 6000}};
        for (const auto &etat : etats) {
            avancement->montrer(QStringLiteral("Lecture de la table"),
                                QString::fromUtf8(etat.motif), etat.fait, 6000);
            comparer(QString::fromLatin1(etat.nom), image(avancement->grab()));
        }
        avancement->hide();
    }

    // A read's progress shown as the exchange shows it, at every point of its waits where what
    // it shows changes: each time, the screen shows what a whole repaint of the panel draws, and
    // the panels of all these points match the references.
    void theProgressOfAReadChangesOnScreenAsAWholeRepaintDraws()
    {
        auto *avancement =
            control<AvancementEchange>(window(), QStringLiteral("AvancementEchange"));
        const QString titre = QStringLiteral("Lecture de la table");
        QList<qint64> points;
        QList<QImage> vues;
        const QRect ou(avancement->mapTo(&window(), QPoint()), avancement->size());
        const auto ecran = [&] {
            return image(window().screen()->grabWindow(window().winId(), ou.x(), ou.y(), ou.width(),
                                                       ou.height()));
        };
        const auto montrer = [&](const char *motif, qint64 fait) {
            avancement->montrer(titre, QString::fromUtf8(motif), fait, 6000);
            QCoreApplication::processEvents();
            const QImage vue = ecran();
            avancement->repaint();
            const QString ecart = difference(vue, ecran());
            QVERIFY2(ecart.isEmpty(), qPrintable(QStringLiteral("%1 at %2: %3")
                                                     .arg(QString::fromUtf8(motif))
                                                     .arg(fait)
                                                     .arg(ecart)));
            points << fait;
            vues << vue;
        };
        montrer("Ouverture du port", 0);
        // Each wait shown from its start, then at each change up to its end.
        const struct {
            const char *motif;
            qint64 debut;
        } attentes[] = {{"Préparation de la liaison", 0},
                        {"Attente de la réponse de VELDRA", 2000},
                        {"Réception de la table", 4000}};
        for (const auto &attente : attentes) {
            for (std::optional<qint64> fait = attente.debut; fait && *fait <= attente.debut + 2000;
                 fait = avancement->prochainChangement(*fait, 6000)) {
                montrer(attente.motif, *fait);
                if (QTest::currentTestFailed())
                    return;
            }
        }
        avancement->hide();

        QCOMPARE(points,
                 (QList<qint64>{0,    0,    353,  706,  1000, 1353, 1706, 2000, 2000, 2353, 2706,
                                3000, 3353, 3706, 4000, 4000, 4353, 4706, 5000, 5353, 5706, 6000}));
        QImage bande(vues[0].width(), vues[0].height() * static_cast<int>(vues.size()),
                     QImage::Format_RGB32);
        QPainter peintre(&bande);
        for (qsizetype i = 0; i < vues.size(); ++i)
            peintre.drawImage(0, vues[0].height() * static_cast<int>(i), vues[i]);
        peintre.end();
        comparer(QStringLiteral("10-progress-of-a-read"), bande);
    }

    void aSessionOfEditsLooksAsItDid()
    {
        verifier(QStringLiteral("1-start"), true);

        for (int i = 0; i < 3; ++i)
            spin(window(), 4)->upArrow()->click();
        for (int i = 0; i < 2; ++i)
            spin(window(), 8)->downArrow()->click();
        spin(window(), 0)->downArrow()->click();
        verifier(QStringLiteral("2-spins"), false);

        QTest::mouseClick(courbe(), Qt::LeftButton, {}, centreDuPoint(3));
        verifier(QStringLiteral("3-picked"), false);

        // Moved past its neighbour without writing, then dropped, which writes.
        QTest::mouseClick(control<QRadioButton>(window(), QStringLiteral("RadioButton2")),
                          Qt::LeftButton);
        QTest::mouseMove(courbe(), QPoint(colonne(70), 40));
        QTest::mouseMove(courbe(), QPoint(colonne(90), 300));
        verifier(QStringLiteral("4-moved"), false);
        QTest::mouseClick(courbe(), Qt::LeftButton, {}, QPoint(colonne(90), 300));
        verifier(QStringLiteral("5-dropped"), true);

        // In mode 1 each move writes as it goes.
        QTest::mouseClick(control<QRadioButton>(window(), QStringLiteral("RadioButton1")),
                          Qt::LeftButton);
        QTest::mouseClick(courbe(), Qt::LeftButton, {}, centreDuPoint(6));
        for (double valeur : {150.0, 151.0, 120.0, 10.0})
            QTest::mouseMove(courbe(), QPoint(colonne(valeur), 200));
        verifier(QStringLiteral("6-dragged"), false);
        QTest::mouseClick(courbe(), Qt::LeftButton, {}, QPoint(colonne(10), 200));
        verifier(QStringLiteral("7-dropped"), true);
        QTRY_COMPARE(commandesRecues(controller()).size(), 1 + 1 + 1 + 4 + 1);
    }

    // The left half of the chart repainted, as where a box closed over it: across the title and
    // the labels, which a drag's repaints do not reach.
    void aPartOfTheChartRepaintedAcrossItsTextsShowsThem()
    {
        verifier(QStringLiteral("1-start"), false);
        courbe()->update(QRect(0, 0, courbe()->width() / 2, courbe()->height()));
        verifier(QStringLiteral("1-start"), false);
    }

    // Where the table shown differs from what the controller holds: its curve behind, and the
    // edit boxes of the entries that differ marked.
    void theControllersCurveShowsBesideAnEditedTable()
    {
        ModalBoxes boites;
        QTest::mouseClick(control<QPushButton>(window(), QStringLiteral("ButtonLecture")),
                          Qt::LeftButton);
        for (int i = 0; i < 15; ++i)
            spin(window(), 4)->upArrow()->click();
        // Dropped at 100, which writes it, then undone: the controller keeps 100.
        QTest::mouseClick(control<QRadioButton>(window(), QStringLiteral("RadioButton2")),
                          Qt::LeftButton);
        QTest::mouseClick(courbe(), Qt::LeftButton, {}, centreDuPoint(6));
        QTest::mouseMove(courbe(), QPoint(colonne(100), 200));
        QTest::mouseClick(courbe(), Qt::LeftButton, {}, QPoint(colonne(100), 200));
        window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window()));
        QTest::keyClick(&window(), Qt::Key_Z, Qt::ControlModifier);

        QCOMPARE(window().tablePwm(), (TableauPwm{0, 10, 20, 40, 75, 110, 160, 200, 255}));
        QCOMPARE(boites.texts(), QStringList{QStringLiteral("Lecture terminée")});
        verifier(QStringLiteral("8-controller"), true);
    }
};

APPLICATION_TEST_MAIN(PixelsTest)
#include "pixels_test.moc"
