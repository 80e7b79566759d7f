#include "Unit1.h"

#include "AvancementEchange.h"
#include "DepotFichier.h"
#include "DialogueFichier.h"
#include "DialogueFormes.h"
#include "EchangeEnCours.h"
#include "EnregistrementTable.h"
#include "Historique.h"
#include "LectureTable.h"
#include "Messages.h"
#include "MontrerEcarts.h"
#include "NomsFichiers.h"
#include "PeintureSousLesBoites.h"
#include "QuestionFermeture.h"
#include "TailleFenetre.h"
#include "exchange_outcomes.h"
#include "exchange_texts.h"
#include "exchanges.h"
#include "line_journal.h"
#include "local_date.h"
#include "serial.h"
#include "str_to_int.h"
#include "table_file.h"
#include "txt_extension.h"
#include "verification.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace
{

// The step timer's cycle and the position of its next tick, kept for the whole run.
constexpr std::array<int, 4> CyclePas{7, 8, 9, 8};
int IndexCycle = 0;

#ifdef _WIN32
const QString PortParDefaut = QStringLiteral("COM1");
#else
const QString PortParDefaut = QStringLiteral("ttyS0");
#endif

// The box of a failure, if there is one; true when there is. A failure is never left to look
// like a success.
bool Signaler(const std::optional<echecs::Echec> &echec)
{
    if (echec)
        AfficherMessage(QString::fromStdString(echec->texte));
    return echec.has_value();
}

// Shows the value in the edit box. A box that already shows it, untouched since, is left alone:
// rewriting it would change nothing on screen but cost a repaint at every move of a drag.
void AfficherValeur(QLineEdit *edit, int valeur)
{
    const QString texte = QString::number(valeur);
    if (edit->text() == texte && edit->cursorPosition() == texte.size() &&
        !edit->hasSelectedText() && !edit->isUndoAvailable() && !edit->isRedoAvailable())
        return;
    // A new text changes nothing of the frame, but QLineEdit repaints itself whole, frame,
    // corners and the arrows its edge touches, at every move of a drag: only the text's place is
    // repainted.
    const bool sansMiseAJour = edit->testAttribute(Qt::WA_UpdatesDisabled);
    edit->setAttribute(Qt::WA_UpdatesDisabled);
    edit->setText(texte);
    edit->setAttribute(Qt::WA_UpdatesDisabled, sansMiseAJour);
    edit->update(ZoneDuTexte(edit));
}

// A typed entry: a decimal number from 0 to 255, spaces around it allowed.
std::optional<std::uint8_t> ValeurSaisie(const QString &texte)
{
    const QString chiffres = texte.trimmed();
    if (chiffres.isEmpty() || !std::all_of(chiffres.begin(), chiffres.end(),
                                           [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    // Leading zeros aside, more than three digits is always too many.
    qsizetype zeros = 0;
    while (zeros + 1 < chiffres.size() && chiffres[zeros] == u'0')
        ++zeros;
    const QString significatifs = chiffres.mid(zeros);
    if (significatifs.size() > 3 || significatifs.toInt() > 255)
        return std::nullopt;
    return static_cast<std::uint8_t>(significatifs.toInt());
}

QString TexteRefus(int index, const QString &texte, int valeur)
{
    const QString saisi = texte.trimmed();
    const QString debut =
        saisi.isEmpty() ? QStringLiteral("PWM%1 : une valeur de 0 à 255 est attendue").arg(index)
                        : QStringLiteral("PWM%1 : « %2 » n'est pas une valeur de 0 à 255")
                              .arg(index)
                              .arg(saisi.left(20));
    return debut + QStringLiteral(", la valeur reste %1.").arg(valeur);
}

// The read and the write as the exchange's thread runs them, telling `journal`, if any, what
// goes over the line.
auto Lecture(echanges::ObservateurLigne *journal)
{
    return [journal](PortSerie &port, const std::string &nom, const TableauPwm &table,
                     const echanges::Attendre &attendre) {
        return echanges::LireTable(port, nom, table, attendre, journal);
    };
}

auto Ecriture(echanges::ObservateurLigne *journal)
{
    return [journal](PortSerie &port, const std::string &nom, const TableauPwm &table,
                     const echanges::Attendre &attendre) {
        return echanges::EcrireTable(port, nom, table, attendre, journal);
    };
}

} // namespace

TForm1::TForm1(OptionsLancement options, EnvironnementFenetre environnement, QWidget *parent)
    : QWidget(parent), options_(std::move(options)), environnement_(std::move(environnement)),
      Timer1(new QTimer(this))
{
    setupUi(this);
    ComboBoxPort->fixerSources(environnement_.ports);
    move(14, 26);
    // Filled here rather than at the activation: an exchange started before the first
    // activation shows its outcome in them, while the activation waits for its end.
    EditsPwm = {EditPwm0, EditPwm1, EditPwm2, EditPwm3, EditPwm4,
                EditPwm5, EditPwm6, EditPwm7, EditPwm8};
    UpDownsPwm = {UpDown1, UpDown2, UpDown3, UpDown4, UpDown5, UpDown6, UpDown7, UpDown8, UpDown9};
    new PeintureSousLesBoites(GroupBox1, {EditsPwm.begin(), EditsPwm.end()});
    // The designed widths were measured for MS Sans Serif and the system's own check marks;
    // a caption drawn otherwise gets the width it needs rather than being cut.
    for (QWidget *legende : findChildren<QWidget *>()) {
        if (qobject_cast<QLabel *>(legende) || qobject_cast<QRadioButton *>(legende) ||
            qobject_cast<QCheckBox *>(legende))
            legende->resize(std::max(legende->width(), legende->sizeHint().width()),
                            legende->height());
    }
    // In the free space between the operations and the file buttons; hidden, and laid out
    // when first shown.
    avancement_ = new AvancementEchange(this);
    avancement_->setGeometry(8, 272, 153, 76);
    echange_ = new EchangeEnCours(this, avancement_, environnement_.dureeReelle);
    new TailleFenetre(this, Chart1);
    ComboBoxPort->setEditText(PortParDefaut);
    // Undoing puts the table back on screen, as an edit does, and sends nothing.
    historique_ = new Historique(this, [this](const TableauPwm &table) {
        TablePwm = table;
        InitGraphe();
    });

    for (int index = 0; index < 9; ++index) {
        connect(UpDownsPwm[index], &UpDown::clicked, this, [this, index] { UpDownClick(index); });
        connect(UpDownsPwm[index], &UpDown::released, this,
                [this, index] { UpDownMouseUp(index); });
        connect(EditsPwm[index], &QLineEdit::editingFinished, this,
                [this, index] { EditPwmExit(index); });
        const QString nom = QStringLiteral("PWM%1").arg(index);
        EditsPwm[index]->setAccessibleName(nom);
        UpDownsPwm[index]->upArrow()->setAccessibleName(QStringLiteral("Augmenter ") + nom);
        UpDownsPwm[index]->downArrow()->setAccessibleName(QStringLiteral("Diminuer ") + nom);
    }
    Chart1->setPointNamePrefix(QStringLiteral("PWM"));
    connect(Chart1, &PwmChart::keyPressed, this, &TForm1::Chart1KeyDown);
    connect(ComboBoxPort, &QComboBox::editTextChanged, this, &TForm1::ComboBoxPortChange);
    connect(Chart1, &PwmChart::clicked, this, &TForm1::Chart1Click);
    connect(Chart1, &PwmChart::mouseMoved, this, &TForm1::Chart1MouseMove);
    connect(ButtonLecture, &QPushButton::clicked, this, &TForm1::ButtonLectureClick);
    connect(ButtonVerification, &QPushButton::clicked, this, &TForm1::ButtonVerificationClick);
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
    connect(ButtonFormes, &QPushButton::clicked, this, &TForm1::ButtonFormesClick);
    connect(new DepotFichier(this), &DepotFichier::fichierDepose, this,
            [this](const QString &chemin) {
                echange_->apres([this, chemin] { ChargerFichier(chemin); });
            });

    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    Timer1->start(1000);
}

// The boxes lose the focus as the window goes; what they would take then is no edit.
TForm1::~TForm1()
{
    for (QLineEdit *edit : EditsPwm)
        disconnect(edit, &QLineEdit::editingFinished, this, nullptr);
}

bool TForm1::timer1Actif() const
{
    return Timer1->isActive();
}

bool TForm1::echangeEnCours() const
{
    return echange_->occupe();
}

void TForm1::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Only the window's first activation initialises it; a box closing or a switch between
    // programs is no new start.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !activationFaite_) {
        activationFaite_ = true;
        echange_->apres([this] {
            FormActivate();
            // The table file named on the command line: the window starts with its table.
            if (!options_.fichier.isEmpty())
                ChargerFichier(options_.fichier);
        });
    }
}

void TForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Once the controls have their sizes, the spin arrows theirs within their spin button.
    if (!std::exchange(ordreTabulationFait_, true))
        OrdreTabulation();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (echange_->occupe()) {
        if (!std::exchange(fermetureDemandee_, true))
            echange_->apres([this] {
                fermetureDemandee_ = false;
                close();
            });
        event->ignore();
        return;
    }
    const std::vector<int> ecarts = tableControleur_.ecarts(TablePwm);
    if (!ecarts.empty() && !fermetureSansQuestion_ && !FermetureAcceptee(ecarts)) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TForm1::FermerSurSignal()
{
    fermetureSansQuestion_ = true;
    close();
}

void TForm1::FormActivate()
{
    PointSelectionne = -1;
    ModeReglage = 1;
    Timer1->stop();
    for (int i = 0; i < 9; ++i) {
        // A text that is no number stops here, leaving the rows after it as they were.
        const std::int32_t valeur = StrToInt(EditsPwm[i]->text().toStdString());
        TablePwm[i] = static_cast<std::uint8_t>(valeur);
        UpDownsPwm[i]->setPosition(TablePwm[i]);
    }
    ComboBoxPort->ListerPorts();
    if (options_.port)
        ComboBoxPort->setEditText(*options_.port);
    ComboBoxPortChange(ComboBoxPort->currentText());
    Chart1->setOutlinedY(entreeClavier_);
    InitGraphe();
}

void TForm1::ComboBoxPortChange(const QString &texte)
{
    NomPort = texte.toStdString();
}

void TForm1::InitGraphe()
{
    AfficherTable();
    MontrerControleur();
}

// The table in the boxes, the arrows and the chart, without the marks of what the controller
// holds.
void TForm1::AfficherTable()
{
    Chart1->clear();
    for (int i = 0; i < 9; ++i) {
        AfficherValeur(EditsPwm[i], TablePwm[i]);
        UpDownsPwm[i]->setPosition(TablePwm[i]);
        Chart1->addPoint(TablePwm[i], i, i == PointSelectionne ? Qt::black : Qt::red);
    }
}

void TForm1::MontrerControleur()
{
    MontrerEcarts(tableControleur_, TablePwm, Chart1, EditsPwm, nonLues_);
}

void TForm1::NoterNonLues(const echanges::ResultatLecture &lue)
{
    if (lue.issue != echanges::Issue::Faite)
        return;
    for (int i = 0; i < 9; ++i)
        nonLues_[i] = i >= lue.valeursLues;
}

void TForm1::UpDownClick(int index)
{
    // A click on an arrow leaves the focus in the box typed into: its value is taken first, and
    // an arrow of that box steps from it.
    const int pas = UpDownsPwm[index]->position() - TablePwm[index];
    PrendreSaisie();
    const TableauPwm avant = debutRafale_.value_or(TablePwm);
    TablePwm[index] = static_cast<std::uint8_t>(std::clamp(TablePwm[index] + pas, 0, 255));
    EditsPwm[index]->setText(QString::number(TablePwm[index]));
    InitGraphe();
    if (UpDownsPwm[index]->held()) {
        debutRafale_ = avant;
        return;
    }
    debutRafale_.reset();
    historique_->noter(avant, TablePwm);
}

void TForm1::UpDownMouseUp(int)
{
    // Released off the arrow, a held press ends without a last step.
    if (const std::optional<TableauPwm> avant = std::exchange(debutRafale_, std::nullopt))
        historique_->noter(*avant, TablePwm);
}

void TForm1::EditPwmExit(int index)
{
    if (!activationFaite_)
        return;
    QLineEdit *edit = EditsPwm[index];
    const std::optional<std::uint8_t> valeur = ValeurSaisie(edit->text());
    if (!valeur) {
        const QString refus = TexteRefus(index, edit->text(), TablePwm[index]);
        edit->setText(QString::number(TablePwm[index]));
        // Once the focus has moved on: a change of focus hides a tooltip shown before it.
        QTimer::singleShot(0, edit, [edit, refus] {
            QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), refus, edit);
        });
        return;
    }
    edit->setModified(false);
    if (*valeur == TablePwm[index]) {
        AfficherValeur(edit, *valeur);
        return;
    }
    // As a spin click: the window alone takes the value, "Ecriture VD" sends it.
    const TableauPwm avant = TablePwm;
    TablePwm[index] = *valeur;
    edit->setText(QString::number(*valeur));
    InitGraphe();
    historique_->noter(avant, TablePwm);
}

void TForm1::PrendreSaisie()
{
    for (int i = 0; i < 9; ++i)
        if (EditsPwm[i] && EditsPwm[i]->isModified())
            EditPwmExit(i);
}

void TForm1::OrdreTabulation()
{
    QList<QWidget *> arrets;
    for (QWidget *controle : findChildren<QWidget *>())
        if ((controle->focusPolicy() & Qt::TabFocus) && !controle->focusProxy() &&
            controle->window() == this && !qobject_cast<QLineEdit *>(controle->parentWidget()))
            arrets << controle;
    const auto cadre = [this](QWidget *controle) {
        return QRect(controle->mapTo(this, QPoint(0, 0)), controle->size());
    };
    // The window's columns are its group boxes and its chart, left to right: a control belongs
    // to the one across which its left edge lies, whatever the width its caption took; one
    // beside them all makes a column of its own.
    QList<QRect> colonnes;
    for (QWidget *panneau : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (qobject_cast<QGroupBox *>(panneau) || panneau == Chart1)
            colonnes << panneau->geometry();
    std::sort(colonnes.begin(), colonnes.end(),
              [](const QRect &a, const QRect &b) { return a.left() < b.left(); });
    const auto colonne = [&](QWidget *controle) {
        const int gauche = cadre(controle).left();
        for (qsizetype i = 0; i < colonnes.size(); ++i)
            if (gauche >= colonnes[i].left() && gauche <= colonnes[i].right())
                return static_cast<int>(2 * i + 1);
        int avant = 0;
        while (avant < colonnes.size() && colonnes[avant].right() < gauche)
            ++avant;
        return 2 * avant;
    };
    std::stable_sort(arrets.begin(), arrets.end(), [&](QWidget *a, QWidget *b) {
        const QRect ra = cadre(a);
        const QRect rb = cadre(b);
        const int ca = colonne(a);
        const int cb = colonne(b);
        if (ca != cb)
            return ca < cb;
        return ra.top() != rb.top() ? ra.top() < rb.top() : ra.left() < rb.left();
    });
    for (qsizetype i = 1; i < arrets.size(); ++i)
        setTabOrder(arrets[i - 1], arrets[i]);
    // The window starts with the focus where it always had it, on the top entry's box.
    EditPwm8->setFocus();
}

void TForm1::Chart1Click(QPoint position)
{
    if (PointSelectionne != -1) {
        DeposerPoint();
        return;
    }
    // The curve runs by value, not by table index: the point's row is its entry.
    const int place = Chart1->pointAt(position);
    if (place >= 0)
        ChoisirPoint(static_cast<int>(Chart1->points()[place].y));
}

void TForm1::ChoisirPoint(int index)
{
    if (index < 0 || index > 8)
        return;
    PointSelectionne = index;
    valeurAuChoix_ = TablePwm[index];
    entreeClavier_ = index;
    Chart1->setOutlinedY(index);
    InitGraphe();
    historique_->ouvrirGeste(TablePwm);
}

void TForm1::DeposerPoint()
{
    EcritureUnePWM(PointSelectionne);
    PointSelectionne = -1;
    InitGraphe();
    historique_->fermerGeste(TablePwm);
}

void TForm1::DeplacerPoint(int valeur)
{
    TablePwm[PointSelectionne] = static_cast<std::uint8_t>(valeur);
    if (ModeReglage != 1) {
        InitGraphe();
        return;
    }
    // The write marks what the controller then holds: marked before it, the box would turn
    // orange and back, and the chart show and hide the controller's point, at every move.
    AfficherTable();
    EcritureUnePWM(PointSelectionne);
}

void TForm1::Chart1MouseMove(QPoint position)
{
    if (PointSelectionne == -1)
        return;
    const double valeur = Chart1->bottomValueAt(position.x());
    if (!(valeur >= 0 && valeur <= 255))
        return;
    DeplacerPoint(static_cast<int>(std::trunc(valeur)));
}

void TForm1::Chart1KeyDown(int touche, Qt::KeyboardModifiers modificateurs)
{
    if (!activationFaite_)
        return;
    const bool choisi = PointSelectionne != -1;
    switch (touche) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!choisi) {
            entreeClavier_ = std::clamp(entreeClavier_ + (touche == Qt::Key_Up ? 1 : -1), 0, 8);
            Chart1->setOutlinedY(entreeClavier_);
        }
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (choisi)
            DeposerPoint();
        else
            ChoisirPoint(entreeClavier_);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (choisi) {
            const int pas = (modificateurs & Qt::ShiftModifier) ? 10 : 1;
            const int valeur = std::clamp(
                TablePwm[PointSelectionne] + (touche == Qt::Key_Right ? pas : -pas), 0, 255);
            if (valeur != TablePwm[PointSelectionne])
                DeplacerPoint(valeur);
        }
        break;
    case Qt::Key_Escape:
        if (choisi) {
            // Back where it was picked; in mode 1 the moves were written, and so is this.
            TablePwm[PointSelectionne] = valeurAuChoix_;
            if (ModeReglage == 1)
                EcritureUnePWM(PointSelectionne);
            PointSelectionne = -1;
            InitGraphe();
            historique_->fermerGeste(TablePwm);
        }
        break;
    default:
        break;
    }
}

void TForm1::ButtonLectureClick()
{
    const EchangeEnCours::Occupation occupation(*echange_);
    if (!occupation)
        return;
    PrendreSaisie();
    const TableauPwm avant = TablePwm;
    const echanges::ResultatLecture lue =
        echange_->executer(QString::fromUtf8(textes::TitreLecture), echanges::DureeLecture,
                           Lecture(options_.journal.get()), NomPort, TablePwm);
    const bool abouti = !Signaler(echecs::DeLIssue(lue.issue, lue.refus));
    TablePwm = lue.table;
    tableControleur_.lue(lue.valeursLues, TablePwm);
    NoterNonLues(lue);
    PointSelectionne = -1;
    InitGraphe();
    historique_->noter(avant, TablePwm);
    historique_->fermerGeste(TablePwm);
    // Told over the table as it now stands; the port was closed at the exchange's end.
    if (abouti)
        Signaler(echecs::DeLaLecture(lue, textes::ResteInchange(lue.valeursLues)));
    AfficherMessage(QString::fromUtf8(textes::LectureTerminee));
}

// A read into what the window knows the controller holds, and nothing else: the table, its
// history and the pick stay as they are.
void TForm1::ButtonVerificationClick()
{
    const EchangeEnCours::Occupation occupation(*echange_);
    if (!occupation)
        return;
    PrendreSaisie();
    const echanges::ResultatLecture lue =
        echange_->executer(QString::fromUtf8(textes::TitreVerification), echanges::DureeLecture,
                           Lecture(options_.journal.get()), NomPort, TablePwm);
    tableControleur_.lue(lue.valeursLues, lue.table);
    NoterNonLues(lue);
    MontrerControleur();
    if (Signaler(echecs::DeLIssue(lue.issue, lue.refus)))
        return;
    Signaler(echecs::DeLaLecture(lue, textes::ResteInchange(lue.valeursLues)));
    if (lue.valeursLues > 0)
        AfficherMessage(QString::fromStdString(textes::Verification(
            verification::Ecarts(lue.table, TablePwm, lue.valeursLues), lue.valeursLues)));
}

void TForm1::ButtonEcritureClick()
{
    const EchangeEnCours::Occupation occupation(*echange_);
    if (!occupation)
        return;
    PrendreSaisie();
    const echanges::ResultatEcriture ecrite =
        echange_->executer(QString::fromUtf8(textes::TitreEcriture), echanges::DureeEcriture,
                           Ecriture(options_.journal.get()), NomPort, TablePwm);
    tableControleur_.ecrite(TablePwm, ecrite.prises);
    for (int i = 0; i < 9; ++i)
        nonLues_[i] = nonLues_[i] && !ecrite.prises[i];
    MontrerControleur();
    Signaler(echecs::DeLEcriture(ecrite));
    // The port stays held until the user has seen that the write is over: the exchange's end
    // lets it go.
    AfficherMessage(QString::fromUtf8(textes::EcritureTerminee));
}

void TForm1::EcritureUnePWM(int index)
{
    PortSerie port;
    const echanges::ResultatCommande resultat = echanges::EnvoyerCommande(
        port, NomPort, protocole::EcritureEntree(index, TablePwm[index]), options_.journal.get());
    if (resultat.prise) {
        tableControleur_.entreeEcrite(index, TablePwm[index]);
        nonLues_[index] = false;
    }
    MontrerControleur();
    Signaler(echecs::DeLaCommande(resultat, index));
}

void TForm1::SignalerCommande(const echanges::ResultatCommande &resultat)
{
    Signaler(echecs::DeLaCommande(resultat));
}

void TForm1::EnvoyerDansUnEchange(std::string_view commande)
{
    PortSerie port;
    SignalerCommande(echanges::EnvoyerCommande(port, NomPort, commande, options_.journal.get()));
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
    PortSerie port;
    echanges::ChoisirMode(
        port, NomPort, mode, CheckLinearisation->isChecked(),
        [this, premier = true](const echanges::ResultatCommande &issue) mutable {
            SignalerCommande(issue);
            // The box is ticked once the mode's own exchange is over, as the user
            // sees it; the linearisation it stands for is the exchanges that
            // follow.
            if (std::exchange(premier, false) && issue.portOuvert) {
                const QSignalBlocker sansEnvoi(CheckLinearisation);
                CheckLinearisation->setChecked(true);
            }
        },
        options_.journal.get());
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
    // During an exchange the tick waits for its end, once for all the ticks that came meanwhile.
    if (echange_->occupe()) {
        if (!std::exchange(tickEnAttente_, true))
            echange_->apres([this] {
                tickEnAttente_ = false;
                // Not once the activation has stopped the timer.
                if (Timer1->isActive())
                    Timer1Timer();
            });
        return;
    }
    tickEnCours_ = true;
    EnvoyerDansUnEchange(protocole::Pas(CyclePas[IndexCycle]));
    IndexCycle = (IndexCycle + 1) % static_cast<int>(CyclePas.size());
    tickEnCours_ = false;
}

void TForm1::Button1Click()
{
    PrendreSaisie();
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
    if (RemplaceFichierNonNomme(NomSysteme(dernierFichierChoisi_), NomSysteme(nom)) &&
        !RemplacementAccepte(nom))
        return;
    EcrireFichierTable(nom, OctetsFichierTable(TablePwm, TexteDate(environnement_.maintenant())));
}

void TForm1::ButtonChargerClick()
{
    PrendreSaisie();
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
    PrendreSaisie();
    dernierDossier_ = QFileInfo(chemin).absolutePath();
    const std::optional<TableauPwm> table = LireTableDuFichier(chemin);
    if (!table)
        return;
    // The window alone takes the table; "Ecriture VD" sends it to the controller.
    const TableauPwm avant = std::exchange(TablePwm, *table);
    PointSelectionne = -1;
    InitGraphe();
    historique_->noter(avant, TablePwm);
    historique_->fermerGeste(TablePwm);
}

void TForm1::ButtonFormesClick()
{
    PrendreSaisie();
    DialogueFormes dialogue(TablePwm[8], this);
    dialogue.placerACoteDe(Chart1);
    connect(&dialogue, &DialogueFormes::tableChangee, this, &TForm1::MontrerCandidat);
    MontrerCandidat(dialogue.table());
    const bool acceptee = dialogue.exec() == QDialog::Accepted;
    MontrerCandidat(std::nullopt);
    if (!acceptee)
        return;
    // The window alone takes the table, as one step; "Ecriture VD" sends it to the controller.
    const TableauPwm avant = std::exchange(TablePwm, dialogue.table());
    PointSelectionne = -1;
    InitGraphe();
    historique_->noter(avant, TablePwm);
    historique_->fermerGeste(TablePwm);
}

void TForm1::MontrerCandidat(const std::optional<TableauPwm> &table)
{
    QList<QPointF> points;
    if (table)
        for (int i = 0; i < 9; ++i)
            points.append(QPointF((*table)[i], i));
    Chart1->setCandidateCurve(points);
}
