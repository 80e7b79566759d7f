// Saving the table through the real save dialog, answered by the test as a user would.
#include "ApplicationTestMain.h"
#include "DialogueFichier.h"
#include "LignesTableParDefaut.h"
#include "ModalBoxes.h"
#include "WindowHelpers.h"
#include "local_date.h"

#include <QAbstractProxyModel>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>

#include <clocale>
#include <csignal>
#include <string>

#ifndef Q_OS_WIN
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace
{

std::tm le15Decembre(int heure, int minute, int seconde)
{
    std::tm quand{};
    quand.tm_year = 2026 - 1900;
    quand.tm_mon = 11;
    quand.tm_mday = 15;
    quand.tm_hour = heure;
    quand.tm_min = minute;
    quand.tm_sec = seconde;
    return quand;
}

// The date line as the window writes it at `quand`. Under the C locale, as on Linux here, its
// forms are those given; Windows takes them from the user's regional settings, which a test
// cannot fix.
QByteArray ligneDate([[maybe_unused]] const char *enC, [[maybe_unused]] const std::tm &quand)
{
#ifdef Q_OS_WIN
    return "Date: " + QByteArray::fromStdString(TexteDate(quand)) + "\r\n\r";
#else
    return QByteArray("Date: ") + enC + "\r\n\r";
#endif
}

QByteArray contenu(const QString &chemin)
{
    QFile fichier(chemin);
    return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
}

#ifdef Q_OS_WIN
// Windows gives no user the right to write a read-only file.
struct CommeUnUtilisateur {
};
#else
// While it lives, the test meets a folder's mode as a user does, even as root: the capabilities
// that override file permissions leave the thread's effective set.
class CommeUnUtilisateur
{
public:
    CommeUnUtilisateur()
    {
        syscall(SYS_capget, &entete_, avant_);
        __user_cap_data_struct apres[2] = {avant_[0], avant_[1]};
        apres[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        syscall(SYS_capset, &entete_, apres);
    }
    ~CommeUnUtilisateur() { syscall(SYS_capset, &entete_, avant_); }
    CommeUnUtilisateur(const CommeUnUtilisateur &) = delete;
    CommeUnUtilisateur &operator=(const CommeUnUtilisateur &) = delete;

private:
    __user_cap_header_struct entete_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct avant_[2]{};
};
#endif

} // namespace

class SaveTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dossier;
    // The window's clock.
    std::tm maintenant{};
    std::unique_ptr<TForm1> window;
    ModalBoxes boxes;
    QStringList filtersSeen;
    QStringList offered;

    // Saves through the dialog, answering it with `nom` (cancelling it when empty).
    void sauver(const QString &nom)
    {
        boxes.answerFileDialog = [this, nom](QFileDialog *dialog) {
            filtersSeen = dialog->nameFilters();
            offered << dialog->selectedFiles().value(0);
            typeFileName(dialog, nom);
        };
        QTest::mouseClick(control<QPushButton>(*window, QStringLiteral("Button1")), Qt::LeftButton);
    }

    QString chemin(const QString &nom) const { return dossier.filePath(nom); }

private slots:
    void initTestCase()
    {
        std::setlocale(LC_TIME, "C");
        EnvironnementFenetre environnement;
        environnement.maintenant = [this] { return maintenant; };
        window = demarrer({}, true, {}, environnement);
    }

    void init()
    {
        boxes.shown.clear();
        boxes.answerQuestion = nullptr;
        offered.clear();
        maintenant = le15Decembre(14, 5, 9);
    }

    void theSaveDialogWaitsForTheFirstSave()
    {
        QVERIFY(window->findChildren<QFileDialog *>().isEmpty());
        sauver(QString());
        sauver(QString());
        QCOMPARE(window->findChildren<QFileDialog *>().size(), 1);
    }

    void theTableIsSavedWithTheDateAndThreeByteLineEnds()
    {
        sauver(chemin(QStringLiteral("table.txt")));
        const QByteArray attendu =
            ligneDate("12/15/26 14:05:09", le15Decembre(14, 5, 9)) + LignesTableParDefaut;
        QCOMPARE(contenu(chemin(QStringLiteral("table.txt"))), attendu);
#ifndef Q_OS_WIN
        QCOMPARE(attendu.size(), 9 + 17 + 102);
#endif
        // Qt folds the runs of spaces in a filter's label.
        QCOMPARE(filtersSeen, QStringList{"PWM VELDRA (*.txt)"});
        QVERIFY(boxes.shown.isEmpty());
    }

    void atMidnightTheDateStandsAlone()
    {
        maintenant = le15Decembre(0, 0, 0);
        sauver(chemin(QStringLiteral("minuit.txt")));
        QCOMPARE(contenu(chemin(QStringLiteral("minuit.txt"))),
                 ligneDate("12/15/26", le15Decembre(0, 0, 0)) + LignesTableParDefaut);
    }

    void theNameAlwaysEndsInTxt_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow(".dat") << "mesure.dat"
                              << "mesure.txt";
        QTest::newRow("no extension") << "mesure"
                                      << "mesure.txt";
        QTest::newRow("full stop in a folder") << "v1.2/mesure"
                                               << "v1.2/mesure.txt";
    }

    void theNameAlwaysEndsInTxt()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QDir(dossier.path()).mkpath(QStringLiteral("v1.2"));
        sauver(chemin(chosen));
        // The written name alone: neither the one chosen, nor the dialog's filter added to it.
        const QFileInfo ecrit(chemin(written));
        QCOMPARE(ecrit.dir().entryList({QStringLiteral("mesure*")}, QDir::Files),
                 QStringList{ecrit.fileName()});

        // The next save offers the name as it was chosen.
        sauver(QString());
        QCOMPARE(offered.value(1), chemin(chosen));
    }

    void cancellingWritesNothing()
    {
        const QStringList avant = QDir(dossier.path()).entryList(QDir::Files);
        sauver(QString());
        QCOMPARE(QDir(dossier.path()).entryList(QDir::Files), avant);
        QVERIFY(boxes.shown.isEmpty());
    }

    // The reason is the program's own, in French whatever the locale; the system's would be
    // English in the C locale.
    void aFailedSaveSaysWhyAndKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QString>("raison");
#ifndef Q_OS_WIN
        QTest::newRow("a disk that takes a few bytes") << "disque"
                                                       << "Fichier trop grand pour le système.";
#endif
        QTest::newRow("a read-only file") << "lecture seule"
                                          << "Permission refusée.";
    }

    void aFailedSaveSaysWhyAndKeepsTheOldFile()
    {
        QFETCH(QString, cas);
        QFETCH(QString, raison);
        const QString nom = chemin(QStringLiteral("ancien.txt"));
        {
            QFile ancien(nom);
            QVERIFY(ancien.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ancien.write("old");
        }
#ifndef Q_OS_WIN
        if (cas == QLatin1String("disque")) {
            // A disk that takes no more than a few bytes, whoever the user is.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limite{};
            getrlimit(RLIMIT_FSIZE, &limite);
            const rlimit avant = limite;
            limite.rlim_cur = 20;
            setrlimit(RLIMIT_FSIZE, &limite);
            sauver(nom);
            setrlimit(RLIMIT_FSIZE, &avant);
        } else
#endif
        {
            QVERIFY(QFile::setPermissions(nom, QFile::ReadOwner));
            {
                [[maybe_unused]] const CommeUnUtilisateur utilisateur;
                sauver(nom);
            }
            QVERIFY(QFile::setPermissions(nom, QFile::ReadOwner | QFile::WriteOwner));
        }

        QCOMPARE(contenu(nom), QByteArray("old"));
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Impossible d'enregistrer le fichier "
                                                           "%1\n\n%2")
                                                .arg(QDir::toNativeSeparators(nom), raison)});
        QCOMPARE(QDir(dossier.path()).entryList({QStringLiteral("ancien.txt*")}, QDir::Files),
                 QStringList{"ancien.txt"});
    }

    // The user typed a name that did not exist; the ".txt" rule turned it into one that does.
    void theTxtRuleAsksBeforeReplacingAFileNotNamed_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("answer"); // a button, "Echap", or none when no box is due
        QTest::addColumn<bool>("replaced");
        QTest::newRow("another extension, replaced") << "autre.dat"
                                                     << "Remplacer" << true;
        QTest::newRow("another extension, cancelled") << "autre.dat"
                                                      << "Annuler" << false;
        QTest::newRow("no extension, escaped") << "autre"
                                               << "Echap" << false;
        QTest::newRow("the .txt name itself") << "autre.txt" << QString() << true;
    }

    void theTxtRuleAsksBeforeReplacingAFileNotNamed()
    {
        QFETCH(QString, typed);
        QFETCH(QString, answer);
        QFETCH(bool, replaced);
        const QString nom = chemin(QStringLiteral("autre.txt"));
        {
            QFile ancien(nom);
            QVERIFY(ancien.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ancien.write("old");
        }
        const QStringList avant = QDir(dossier.path()).entryList(QDir::Files);
        if (answer != QStringLiteral("Echap")) {
            boxes.answerQuestion = [answer](QMessageBox *box) -> QAbstractButton * {
                for (QAbstractButton *bouton : box->buttons())
                    if (bouton->text() == answer)
                        return bouton;
                return nullptr;
            };
        }
        sauver(chemin(typed));

        QCOMPARE(contenu(nom) != QByteArray("old"), replaced);
        QCOMPARE(QDir(dossier.path()).entryList(QDir::Files), avant);
        if (answer.isEmpty()) {
            QVERIFY(boxes.shown.isEmpty());
            return;
        }
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].text,
                 QStringLiteral("Le fichier %1 existe déjà.\n\nVoulez-vous le remplacer ?")
                     .arg(QDir::toNativeSeparators(nom)));
        QCOMPARE(boxes.shown[0].icon, QMessageBox::Question);
    }

#ifndef Q_OS_WIN
    // A link that leads nowhere is something the ".txt" name goes by, as the system sees it:
    // the save would write the file it leads to, so the window asks first, as for a file.
    void theTxtRuleAsksBeforeReplacingALinkThatLeadsNowhere_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("written");
        QTest::newRow("replaced") << "Remplacer" << true;
        QTest::newRow("cancelled") << "Annuler" << false;
    }

    void theTxtRuleAsksBeforeReplacingALinkThatLeadsNowhere()
    {
        QFETCH(QString, answer);
        QFETCH(bool, written);
        const QString lien = chemin(QStringLiteral("pendant.txt"));
        const QString cible = chemin(QStringLiteral("cible-absente.txt"));
        QFile::remove(cible);
        QFile::remove(lien);
        QVERIFY(QFile::link(cible, lien));
        QVERIFY(!QFileInfo::exists(lien));
        boxes.answerQuestion = [answer](QMessageBox *box) -> QAbstractButton * {
            for (QAbstractButton *bouton : box->buttons())
                if (bouton->text() == answer)
                    return bouton;
            return nullptr;
        };
        sauver(chemin(QStringLiteral("pendant")));

        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(
            boxes.shown[0].text,
            QStringLiteral("Le fichier %1 existe déjà.\n\nVoulez-vous le remplacer ?").arg(lien));
        QCOMPARE(QFileInfo::exists(cible), written);
        QCOMPARE(QFileInfo(lien).isSymLink(), true);
        if (written)
            QCOMPARE(contenu(cible),
                     ligneDate("12/15/26 14:05:09", le15Decembre(14, 5, 9)) + LignesTableParDefaut);
    }

    // Where the folder takes no new file, the table still goes into the file it holds. (Windows
    // has no folder that takes no new file but lets its files be written.)
    void aFolderClosedToNewFilesStillTakesTheSave()
    {
        const QString ferme = chemin(QStringLiteral("ferme"));
        QVERIFY(QDir(dossier.path()).mkpath(ferme));
        const QString nom = ferme + QStringLiteral("/table.txt");
        {
            QFile ancien(nom);
            QVERIFY(ancien.open(QIODevice::WriteOnly));
            ancien.write("old");
        }
        const auto droits = QFile::permissions(ferme);
        QVERIFY(QFile::setPermissions(ferme, QFile::ReadOwner | QFile::ExeOwner));
        {
            const CommeUnUtilisateur utilisateur;
            sauver(nom);
        }
        QFile::setPermissions(ferme, droits);

        QVERIFY(boxes.shown.isEmpty());
        QCOMPARE(contenu(nom), QByteArray("Date: 12/15/26 14:05:09\r\n\r") + LignesTableParDefaut);
        QCOMPARE(QDir(ferme).entryList(QDir::Files), QStringList{"table.txt"});
    }
#endif

    // Qt writes the list's sizes in the system's locale and has no French for a folder's type
    // in its catalogue: the dialog's list is in French all the same, whatever the locale.
    void theDialogsListIsInFrench()
    {
        QTemporaryDir liste;
        QFile fichier(liste.filePath(QStringLiteral("douze.txt")));
        QVERIFY(fichier.open(QIODevice::WriteOnly));
        fichier.write("123456789012");
        fichier.close();
        QVERIFY(QDir(liste.path()).mkdir(QStringLiteral("sous-dossier")));
        const std::unique_ptr<QFileDialog> dialogue(
            CreerDialogueFichier(nullptr, QFileDialog::AcceptOpen));
        dialogue->setDirectory(liste.path());
        QAbstractProxyModel *modele = dialogue->proxyModel();
        auto *fichiers = qobject_cast<QFileSystemModel *>(modele->sourceModel());
        QVERIFY(fichiers);
        const auto texte = [&](const QString &nom, int colonne) {
            const QModelIndex source = fichiers->index(liste.filePath(nom), colonne);
            return modele->mapFromSource(source).data().toString();
        };
        QTRY_COMPARE(texte(QStringLiteral("douze.txt"), 1), QStringLiteral("12 octets"));
#ifndef Q_OS_WIN
        // Windows names a folder "File Folder", which stays so.
        QTRY_COMPARE(texte(QStringLiteral("sous-dossier"), 2), QStringLiteral("Dossier"));
#endif
        QCOMPARE(texte(QStringLiteral("sous-dossier"), 1), QString());
        QCOMPARE(texte(QStringLiteral("douze.txt"), 3),
                 QLocale(QLocale::French, QLocale::France)
                     .toString(QFileInfo(fichier).lastModified(), QLocale::ShortFormat));
    }
};

APPLICATION_TEST_MAIN(SaveTest)
#include "save_test.moc"
