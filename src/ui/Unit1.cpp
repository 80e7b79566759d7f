#include "Unit1.h"

#include "DepotFichier.h"
#include "DialogueFichier.h"
#include "EchecsEchange.h"
#include "EnregistrementTable.h"
#include "Horloge.h"
#include "LectureTable.h"
#include "ListerPorts.h"
#include "Messages.h"
#include "RelirePorts.h"
#include "serial.h"
#include "str_to_int.h"
#include "table_file.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace
{

// The port every exchange opens: the port box's whole text, so that ttyUSB10 stays another
// adapter than ttyUSB100 and a /dev/serial/by-id name can be used.
std::string NomPort;

// The step timer's cycle and the position of its next tick, kept for the whole run.
constexpr std::array<int, 4> CyclePas{7, 8, 9, 8};
int IndexCycle = 0;

constexpr int AttenteReponseMs = 2000;

const QString MessagePortFerme = QStringLiteral("Impossible d'ouvrir le port COM\n\n");
const QString MessageMuet = QStringLiteral("VELDRA ne répond pas\n\n");

#ifdef _WIN32
const QString PortParDefaut = QStringLiteral("COM1");
#else
const QString PortParDefaut = QStringLiteral("ttyS0");
#endif

// Whether the line took the bytes.
bool Envoyer(std::string_view octets)
{
    return EcrirePort(octets.data(), static_cast<std::int32_t>(octets.size())) == PortOk;
}

// Gives the controller its time to answer, with the hourglass shown: the window takes no input
// meanwhile.
void AttendreReponse()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Dormir(AttenteReponseMs);
    QApplication::restoreOverrideCursor();
}

// Shows the value in the edit box. A box that already shows it, untouched since, is left alone:
// rewriting it would change nothing on screen but cost a repaint at every move of a drag.
void AfficherValeur(QLineEdit *edit, int valeur)
{
    const QString texte = QString::number(valeur);
    if (edit->text() == texte && edit->cursorPosition() == texte.size() &&
        !edit->hasSelectedText() && !edit->isUndoAvailable() && !edit->isRedoAvailable())
        return;
    edit->setText(texte);
}

} // namespace

std::string NomPortActuel()
{
    return NomPort;
}

TForm1::TForm1(OptionsLancement options, QWidget *parent)
    : QWidget(parent), Options(std::move(options)), Timer1(new QTimer(this))
{
    setupUi(this);
    move(14, 26);
    // The designed widths were measured for MS Sans Serif and the system's own check marks;
    // a caption drawn otherwise gets the width it needs rather than being cut.
    for (QWidget *legende : findChildren<QWidget *>()) {
        if (qobject_cast<QLabel *>(legende) || qobject_cast<QRadioButton *>(legende) ||
            qobject_cast<QCheckBox *>(legende))
            legende->resize(std::max(legende->width(), legende->sizeHint().width()),
                            legende->height());
    }
    ComboBoxPort->setEditText(PortParDefaut);

    const std::array<UpDown *, 9> spins{UpDown1, UpDown2, UpDown3, UpDown4, UpDown5,
                                        UpDown6, UpDown7, UpDown8, UpDown9};
    for (int index = 0; index < 9; ++index)
        connect(spins[index], &UpDown::clicked, this, [this, index] { UpDownClick(index); });
    connect(ComboBoxPort, &QComboBox::editTextChanged, this, &TForm1::ComboBoxPortChange);
    connect(ComboBoxPort, &BoitePorts::listeVaSOuvrir, this, &TForm1::ComboBoxPortDropDown);
    connect(Chart1, &PwmChart::clicked, this, &TForm1::Chart1Click);
    connect(Chart1, &PwmChart::mouseMoved, this, &TForm1::Chart1MouseMove);
    connect(ButtonLecture, &QPushButton::clicked, this, &TForm1::ButtonLectureClick);
    connect(ButtonEcriture, &QPushButton::clicked, this, &TForm1::ButtonEcritureClick);
    const std::pair<QRadioButton *, int> modesSansLinearisation[] = {
        {RadioButton1, 1}, {RadioButton2, 2}, {RadioButton3, 4}};
    for (const auto &[bouton, mode] : modesSansLinearisation) {
        connect(bouton, &QRadioButton::toggled, this, [this, mode = mode](bool choisi) {
            if (choisi)
                ModeSansLinearisation(mode);
        });
    }
    const std::pair<QRadioButton *, int> modesAvecLinearisation[] = {{RadioButtonPwm0, 0},
                                                                     {RadioButtonPwm8, 8}};
    for (const auto &[bouton, mode] : modesAvecLinearisation) {
        connect(bouton, &QRadioButton::toggled, this, [this, mode = mode](bool choisi) {
            if (choisi)
                ModeAvecLinearisation(mode);
        });
    }
    connect(CheckLinearisation, &QCheckBox::toggled, this, &TForm1::CheckLinearisationClick);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(ButtonCharger, &QPushButton::clicked, this, &TForm1::ButtonChargerClick);
    connect(new DepotFichier(this), &DepotFichier::fichierDepose, this, &TForm1::ChargerFichier);

    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    Timer1->start(1000);
}

bool TForm1::stepTimerActive() const
{
    return Timer1->isActive();
}

void TForm1::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Only the window's first activation initialises it; a box closing or a switch between
    // programs is no new start.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !activationFaite_) {
        activationFaite_ = true;
        FormActivate();
        // The table file named on the command line: the window starts with its table.
        if (!Options.fichier.isEmpty())
            ChargerFichier(Options.fichier);
    }
}

void TForm1::FormActivate()
{
    PointSelectionne = -1;
    ModeReglage = 1;
    Timer1->stop();
    EditsPwm = {EditPwm0, EditPwm1, EditPwm2, EditPwm3, EditPwm4,
                EditPwm5, EditPwm6, EditPwm7, EditPwm8};
    UpDownsPwm = {UpDown1, UpDown2, UpDown3, UpDown4, UpDown5, UpDown6, UpDown7, UpDown8, UpDown9};
    for (int i = 0; i < 9; ++i) {
        // A text that is no number stops here, leaving the rows after it as they were.
        const std::int32_t valeur = StrToInt(EditsPwm[i]->text().toStdString());
        TablePwm[i] = static_cast<std::uint8_t>(valeur);
        UpDownsPwm[i]->setPosition(TablePwm[i]);
    }
    ListerPorts(ComboBoxPort, RacineSysfsDesPorts());
    if (Options.port)
        ComboBoxPort->setEditText(*Options.port);
    ComboBoxPortChange(ComboBoxPort->currentText());
    InitGraphe();
}

void TForm1::ComboBoxPortChange(const QString &texte)
{
    NomPort = texte.toStdString();
}

// The list follows the adapters plugged in and out since start-up; the chosen port stays.
void TForm1::ComboBoxPortDropDown()
{
    RelirePorts(ComboBoxPort, RacineSysfsDesPorts());
}

void TForm1::InitGraphe()
{
    Chart1->clear();
    for (int i = 0; i < 9; ++i) {
        AfficherValeur(EditsPwm[i], TablePwm[i]);
        UpDownsPwm[i]->setPosition(TablePwm[i]);
        Chart1->addPoint(TablePwm[i], i, i == PointSelectionne ? Qt::black : Qt::red);
    }
}

void TForm1::UpDownClick(int index)
{
    TablePwm[index] = static_cast<std::uint8_t>(UpDownsPwm[index]->position());
    EditsPwm[index]->setText(QString::number(TablePwm[index]));
    InitGraphe();
}

void TForm1::Chart1Click(QPoint position)
{
    if (PointSelectionne == -1) {
        // The curve runs by value, not by table index: the point's row is its entry.
        const int place = Chart1->pointAt(position);
        PointSelectionne = place < 0 ? -1 : static_cast<int>(Chart1->points()[place].y);
    } else {
        EcritureUnePWM(PointSelectionne);
        PointSelectionne = -1;
        InitGraphe();
    }
    if (PointSelectionne < 0 || PointSelectionne > 8)
        PointSelectionne = -1;
    if (PointSelectionne != -1)
        InitGraphe();
}

void TForm1::Chart1MouseMove(QPoint position)
{
    if (PointSelectionne == -1)
        return;
    const double valeur = Chart1->bottomValueAt(position.x());
    if (!(valeur >= 0 && valeur <= 255))
        return;
    TablePwm[PointSelectionne] = static_cast<std::uint8_t>(std::trunc(valeur));
    InitGraphe();
    if (ModeReglage == 1)
        EcritureUnePWM(PointSelectionne);
}

bool TForm1::OuvrirEchange()
{
    if (OuvrirPort(NomPort.c_str(), 9600, 8, PariteAucune, UnBitStop) == PortOk)
        return true;
    AfficherMessage(MessagePortFerme);
    return false;
}

// Reads one byte after the probe's wait: "P" says the controller is there.
bool TForm1::ControleurPresent()
{
    AttendreReponse();
    std::uint8_t reponse = 0;
    std::int32_t recus = 0;
    LirePort(&reponse, 1, &recus);
    return protocole::ReponseSondeValide(&reponse, recus);
}

std::optional<int> TForm1::LireTableDuControleur()
{
    PurgerPort();
    AttendreReponse();
    Envoyer(protocole::SondeLecture);
    if (!ControleurPresent()) {
        AfficherMessage(MessageMuet);
        return std::nullopt;
    }
    Envoyer(protocole::LectureTable);
    AttendreReponse();
    std::array<std::uint8_t, 100> reponse{};
    std::int32_t recus = 0;
    LirePort(reponse.data(), reponse.size(), &recus);
    return protocole::AnalyserTable(reponse.data(), static_cast<std::size_t>(recus), TablePwm);
}

void TForm1::ButtonLectureClick()
{
    std::optional<int> valeursLues;
    if (OuvrirEchange())
        valeursLues = LireTableDuControleur();
    PointSelectionne = -1;
    InitGraphe();
    FermerPort();
    // Told over the table as it now stands.
    if (valeursLues)
        SignalerLectureIncomplete(*valeursLues, 9);
    AfficherMessage(QStringLiteral("Lecture terminée"));
}

void TForm1::ButtonEcritureClick()
{
    if (OuvrirEchange()) {
        Envoyer(protocole::SondeEcriture);
        if (ControleurPresent()) {
            // A command that fails does not stop the others.
            int nonEnvoyees = 0;
            for (int index = 0; index < 9; ++index)
                nonEnvoyees += Envoyer(protocole::EcritureEntree(index, TablePwm[index])) ? 0 : 1;
            SignalerEcritureIncomplete(nonEnvoyees, 9);
        } else {
            AfficherMessage(MessageMuet);
        }
    }
    // The port stays held until the user has seen that the write is over.
    AfficherMessage(QStringLiteral("Ecriture terminée"));
    FermerPort();
}

void TForm1::EcritureUnePWM(int index)
{
    bool nonEnvoyee = false;
    if (OuvrirEchange())
        nonEnvoyee = !Envoyer(protocole::EcritureEntree(index, TablePwm[index]));
    FermerPort();
    if (nonEnvoyee)
        SignalerValeurNonEnvoyee(index);
}

void TForm1::EnvoyerDansUnEchange(std::string_view commande)
{
    bool nonEnvoyee = false;
    if (OuvrirEchange())
        nonEnvoyee = !Envoyer(commande);
    FermerPort();
    if (nonEnvoyee)
        SignalerCommandeNonEnvoyee();
}

void TForm1::ModeSansLinearisation(int mode)
{
    Timer1->stop();
    // The mode is what the user chose, whether or not the controller heard it.
    EnvoyerDansUnEchange(protocole::Operation(mode));
    ModeReglage = mode;
}

void TForm1::ModeAvecLinearisation(int mode)
{
    if (!OuvrirEchange()) {
        ModeReglage = mode;
        return;
    }
    const bool envoyee = Envoyer(protocole::Operation(mode));
    FermerPort();
    if (!envoyee)
        SignalerCommandeNonEnvoyee();
    // Ticking an unticked box sends "linearisation on" by itself; it is sent once more either way.
    CheckLinearisation->setChecked(true);
    CheckLinearisationClick();
    ModeReglage = mode;
}

void TForm1::CheckLinearisationClick()
{
    EnvoyerDansUnEchange(CheckLinearisation->isChecked() ? protocole::LinearisationActive
                                                         : protocole::LinearisationInactive);
}

void TForm1::Timer1Timer()
{
    // A tick whose failure box is still open lets the next ones pass, so boxes never stack.
    if (tickEnCours_)
        return;
    tickEnCours_ = true;
    EnvoyerDansUnEchange(protocole::Pas(CyclePas[IndexCycle]));
    IndexCycle = (IndexCycle + 1) % static_cast<int>(CyclePas.size());
    tickEnCours_ = false;
}

void TForm1::Button1Click()
{
    // Built on first use: a dialog costs the start-up its icons and a listing of the folder.
    if (!SaveFile)
        SaveFile = CreerDialogueFichier(this, QFileDialog::AcceptSave);
    if (!dernierFichierChoisi_.isEmpty())
        SaveFile->selectFile(dernierFichierChoisi_);
    if (SaveFile->exec() != QDialog::Accepted || SaveFile->selectedFiles().isEmpty())
        return;
    dernierFichierChoisi_ = SaveFile->selectedFiles().constFirst();
    dernierDossier_ = QFileInfo(dernierFichierChoisi_).absolutePath();

    const QString nom = QDir::fromNativeSeparators(QString::fromStdString(
        AvecExtensionTxt(QDir::toNativeSeparators(dernierFichierChoisi_).toStdString())));
    // The ".txt" rule may lead to a file the user never named: replacing it is theirs to say.
    if (nom != dernierFichierChoisi_ && QFileInfo::exists(nom) && !RemplacementAccepte(nom))
        return;
    EcrireFichierTable(nom, OctetsFichierTable(TablePwm, TexteDate(Maintenant())));
}

void TForm1::ButtonChargerClick()
{
    // Built on first use, as the save dialog is.
    if (!OpenFile)
        OpenFile = CreerDialogueFichier(this, QFileDialog::AcceptOpen);
    if (!dernierDossier_.isEmpty())
        OpenFile->setDirectory(dernierDossier_);
    if (OpenFile->exec() != QDialog::Accepted || OpenFile->selectedFiles().isEmpty())
        return;
    ChargerFichier(OpenFile->selectedFiles().constFirst());
}

void TForm1::ChargerFichier(const QString &chemin)
{
    dernierDossier_ = QFileInfo(chemin).absolutePath();
    const std::optional<TableauPwm> table = LireTableDuFichier(chemin);
    if (!table)
        return;
    // The window alone takes the table; "Ecriture VD" sends it to the controller.
    TablePwm = *table;
    PointSelectionne = -1;
    InitGraphe();
}
