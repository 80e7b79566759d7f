// The window answers the window system's ping within 100 ms all through a read, as a window
// manager sees it: the real window on an X server of the test's own (Xvfb), pinged from another
// X connection while "Lecture VD" waits for the simulated controller, each wait a quarter of its
// real length: the window's own end-to-end read with its real 6 s is exchange_test's.
#include "Application.h"
#include "ModalBoxes.h"
#include "PingFenetre.h"
#include "Simulateur.h"
#include "WindowHelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <thread>

namespace
{

using namespace std::chrono_literals;

// Xvfb on the first free display from 95 on, kept for the whole run (-noreset: the server
// would otherwise reset when its last client leaves).
class ServeurX
{
public:
    ServeurX()
    {
        for (int numero = 95; numero < 140; ++numero) {
            const QString nom = QStringLiteral(":%1").arg(numero);
            if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(numero)))
                continue;
            auto serveur = std::make_unique<QProcess>();
            serveur->start(QStringLiteral("Xvfb"),
                           {nom, QStringLiteral("-noreset"), QStringLiteral("-nolisten"),
                            QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                            QStringLiteral("1280x1024x24")});
            if (!serveur->waitForStarted(5000))
                return;
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(numero);
            for (int i = 0;
                 i < 100 && serveur->state() == QProcess::Running && !QFileInfo::exists(socket);
                 ++i)
                QThread::msleep(50);
            if (serveur->state() == QProcess::Running && QFileInfo::exists(socket)) {
                serveur_ = std::move(serveur);
                affichage_ = nom;
                return;
            }
        }
    }

    ~ServeurX()
    {
        if (serveur_) {
            serveur_->terminate();
            serveur_->waitForFinished(3000);
        }
    }

    QString affichage() const { return affichage_; }

private:
    std::unique_ptr<QProcess> serveur_;
    QString affichage_;
};

} // namespace

// Under AddressSanitizer: Qt's X11 keyboard set-up (libxkbcommon-x11) hands strndup a buffer
// that is not zero-terminated, which the strict string checks read past, in a system library.
extern "C" const char *__asan_default_options()
{
    return "intercept_strndup=0";
}

class PingTest : public QObject
{
    Q_OBJECT

private slots:
    void everyPingIsAnsweredWithin100MsThroughARead()
    {
        Simulateur controller;
        const auto window = demarrer({}, true, {}, attentesDivisees(4));
        choisirPort(*window, portDe(controller));
        const auto fenetre = static_cast<unsigned long>(window->winId());

        std::atomic<bool> fini = false;
        MesurePing mesure;
        std::thread pings([&] {
            mesure = PingerPendant(fenetre, 2000ms, 100ms);
            fini = true;
        });
        ModalBoxes boxes;
        QTest::qWait(200);
        QTest::mouseClick(control<QPushButton>(*window, QStringLiteral("ButtonLecture")),
                          Qt::LeftButton);
        // The window goes on answering until the last ping is in.
        while (!fini)
            QTest::qWait(10);
        pings.join();

        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Lecture terminée")});
        QCOMPARE(commandesRecues(controller), (QStringList{"<23 06>", "#:ZPG#"}));
        QVERIFY(mesure.retardsMs.size() >= 15);
        QCOMPARE(mesure.sansReponse(), 0);
        QVERIFY2(mesure.pire() <= 100,
                 qPrintable(QStringLiteral("longest answer: %1 ms").arg(mesure.pire())));
        qInfo("%zu pings, longest answer %.1f ms", mesure.retardsMs.size(), mesure.pire());
    }
};

int main(int argc, char *argv[])
{
    const ServeurX serveur;
    if (serveur.affichage().isEmpty())
        qFatal("Xvfb did not start");
    qputenv("DISPLAY", serveur.affichage().toLatin1());
    qputenv("QT_QPA_PLATFORM", "xcb");
    Application application(argc, argv);
    PingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ping_test.moc"
