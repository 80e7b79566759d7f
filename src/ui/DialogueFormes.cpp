/*
 * Builds the shape dialog: a combo box of the shapes listed in Formes, spin boxes for amplitude,
 * exponent and start value, and a label showing the table they make. Every change of a control
 * goes through parametresChanges. It enables only the controls the chosen shape uses, recomputes
 * the table from parametres() through formes::CalculerForme, writes its values into the label and
 * emits tableChangee. The constructor calls it once after connecting, so that the label and the
 * signal match the opening values.
 */
#include "DialogueFormes.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace
{

// A shape paired with its text in the combo box. The shape goes in as the entry's data, so
// parametres reads the shape back from the data, not from the row number.
struct Choix {
    formes::Forme forme;
    const char *texte;
};

// The combo box's order; its first entry, the sine quarter wave, is the shape the dialog opens on.
constexpr Choix Formes[] = {
    {formes::Forme::Sinus, "Sinus (quart d'onde)"},
    {formes::Forme::Puissance, "Puissance du sinus"},
    {formes::Forme::Depart, "Sinus avec départ"},
    {formes::Forme::Ligne, "Droite"},
};

// The control, named for a screen reader and for the tests, after its label.
template <typename Controle>
Controle *nomme(Controle *controle, const char *objet, const QString &nom)
{
    // The object name is for finding the control, as the tests do; the accessible name is what a
    // screen reader says.
    controle->setObjectName(QString::fromLatin1(objet));
    controle->setAccessibleName(nom);
    return controle;
}

} // namespace

DialogueFormes::DialogueFormes(int amplitude, QWidget *parent)
    : QDialog(parent), forme_(nomme(new QComboBox, "ComboForme", QStringLiteral("Forme"))),
      amplitude_(nomme(new QSpinBox, "SpinAmplitude", QStringLiteral("Amplitude A"))),
      exposant_(nomme(new QDoubleSpinBox, "SpinExposant", QStringLiteral("Exposant k"))),
      depart_(nomme(new QSpinBox, "SpinDepart", QStringLiteral("Départ S"))),
      valeurs_(nomme(new QLabel, "LabelValeurs", QStringLiteral("PWM0 à PWM8")))
{
    setWindowTitle(QStringLiteral("Formes"));
    // The window's font, as its own controls have.
    setAttribute(Qt::WA_WindowPropagation);
    for (const Choix &choix : Formes)
        forme_->addItem(QString::fromUtf8(choix.texte), static_cast<int>(choix.forme));
    amplitude_->setRange(formes::AmplitudeMin, formes::AmplitudeMax);
    // The given amplitude is brought into the allowed range explicitly, so that the start's
    // maximum set just below is never outside it.
    amplitude_->setValue(std::clamp(amplitude, formes::AmplitudeMin, formes::AmplitudeMax));
    // The decimal comma of the program's language, whatever the system's.
    exposant_->setLocale(QLocale(QLocale::French, QLocale::France));
    exposant_->setDecimals(2);
    exposant_->setRange(formes::ExposantMin, formes::ExposantMax);
    exposant_->setSingleStep(0.05);
    exposant_->setValue(1.0);
    // The start can never exceed the amplitude: this maximum is kept in step by the amplitude's
    // handler below.
    depart_->setRange(0, amplitude_->value());
    depart_->setValue(0);
    valeurs_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *champs = new QFormLayout;
    // The "&" marks each label's keyboard shortcut to its field; the values row has none, since
    // its label cannot take input.
    const std::pair<const char *, QWidget *> lignes[] = {{"&Forme :", forme_},
                                                         {"&Amplitude A :", amplitude_},
                                                         {"&Exposant k :", exposant_},
                                                         {"&Départ S :", depart_},
                                                         {"PWM0 à PWM8 :", valeurs_}};
    for (const auto &[texte, champ] : lignes)
        champs->addRow(QString::fromUtf8(texte), champ);

    auto *boutons = new QDialogButtonBox;
    QPushButton *ok = boutons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    boutons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    // Enter in any field applies the shape.
    ok->setDefault(true);
    connect(boutons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *tout = new QVBoxLayout(this);
    tout->addLayout(champs);
    tout->addWidget(boutons);

    // Connected only after every initial value is set, so the setup above triggers no
    // recomputation; the explicit call at the end does it once.
    connect(forme_, &QComboBox::currentIndexChanged, this, &DialogueFormes::parametresChanges);
    connect(amplitude_, &QSpinBox::valueChanged, this, [this](int a) {
        // The start value lies within the amplitude; lowering it below the start lowers the start.
        depart_->setMaximum(a);
        parametresChanges();
    });
    connect(exposant_, &QDoubleSpinBox::valueChanged, this, &DialogueFormes::parametresChanges);
    connect(depart_, &QSpinBox::valueChanged, this, &DialogueFormes::parametresChanges);
    parametresChanges();
}

formes::ParametresForme DialogueFormes::parametres() const
{
    // The shape is cast back from the int stored with each combo box entry.
    return {static_cast<formes::Forme>(forme_->currentData().toInt()), amplitude_->value(),
            exposant_->value(), depart_->value()};
}

TableauPwm DialogueFormes::table() const
{
    return formes::CalculerForme(parametres());
}

void DialogueFormes::parametresChanges()
{
    const formes::Forme forme = parametres().forme;
    exposant_->setEnabled(formes::UtiliseExposant(forme));
    depart_->setEnabled(formes::UtiliseDepart(forme));
    // Computed once, then used both for the text shown and for the signal, so the two always
    // agree.
    const TableauPwm offerte = table();
    QStringList textes;
    for (const std::uint8_t valeur : offerte)
        textes << QString::number(valeur);
    valeurs_->setText(textes.join(u' '));
    emit tableChangee(offerte);
}

void DialogueFormes::placerACoteDe(const QWidget *aLaisserVoir)
{
    // The size must be final before frameGeometry is read below.
    adjustSize();
    const QRect voir(aLaisserVoir->mapToGlobal(QPoint(0, 0)), aLaisserVoir->size());
    const QRect ecran = aLaisserVoir->screen()->availableGeometry();
    const QSize cadre = frameGeometry().size();
    // Left of the widget, frame edge against its left side. For example, with the widget at x 500
    // and a frame 300 wide, x is 200; with the widget at x 100, -200 is raised to the screen's
    // left edge.
    const int x = std::max(ecran.left(), voir.left() - cadre.width());
    // Top aligned with the widget, but pulled up so the frame's bottom stays on screen; QRect's
    // bottom is inclusive, hence the + 1. The inner max keeps the range valid when the frame is
    // taller than the screen, which then puts it at the screen's top.
    const int y = std::clamp(voir.top(), ecran.top(),
                             std::max(ecran.top(), ecran.bottom() + 1 - cadre.height()));
    move(x, y);
}
