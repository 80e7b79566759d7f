// The main window: the PWM table and its three views, point picking on the curve, the
// operating modes and the step timer, the table transfers and the table file, saved and opened.
#pragma once

#include "EnvironnementFenetre.h"
#include "OptionsLancement.h"
#include "TableControleur.h"
#include "protocol.h"
#include "ui_Unit1.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class AvancementEchange;
class EchangeEnCours;
class Historique;
class QFileDialog;
class QLineEdit;
class QTimer;

namespace echanges
{
struct ResultatCommande;
struct ResultatLecture;
} // namespace echanges

class TForm1 : public QWidget, private Ui::Form1
{
    Q_OBJECT

public:
    // The command line's options take effect at the first activation.
    TForm1(OptionsLancement options, EnvironnementFenetre environnement, QWidget *parent = nullptr);
    ~TForm1() override;

    const TableauPwm &tablePwm() const { return TablePwm; }
    int pointSelectionne() const { return PointSelectionne; }
    int modeReglage() const { return ModeReglage; }
    bool timer1Actif() const;
    // The port every exchange opens: the port box's whole text.
    const std::string &nomPort() const { return NomPort; }
    // Whether an exchange that waits for the controller is under way.
    bool echangeEnCours() const;

    // Closes as the close button does, without the question about a table that differs.
    void FermerSurSignal();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // A close asked during an exchange takes effect once it is over and the port is let go;
    // on a table that the controller does not hold, once the user agrees.
    void closeEvent(QCloseEvent *event) override;

private:
    void FormActivate();
    void ComboBoxPortChange(const QString &texte);
    void InitGraphe();
    void AfficherTable();
    void MontrerControleur();
    // The entries that a reply which came did not hold: shown as not read until an exchange
    // tells them.
    void NoterNonLues(const echanges::ResultatLecture &lue);
    // UpDown1Click to UpDown9Click: spin button k serves table index k - 1.
    void UpDownClick(int index);
    // The press of one of its arrows is over: a held arrow's steps are one edit.
    void UpDownMouseUp(int index);
    // EditPwm0Exit to EditPwm8Exit, also on Enter: the value typed is taken or refused.
    void EditPwmExit(int index);
    // A value typed into the focused box and not yet confirmed is taken before an action
    // uses the table.
    void PrendreSaisie();
    // Tab follows the window's columns, left to right, each from top to bottom.
    void OrdreTabulation();

    void Chart1Click(QPoint position);
    void Chart1MouseMove(QPoint position);
    // The chart's keys: Up and Down choose an entry, Space or Enter pick and drop it, Left and
    // Right move it (by 10 with Shift), Escape drops it back where it was picked.
    void Chart1KeyDown(int touche, Qt::KeyboardModifiers modificateurs);
    void ChoisirPoint(int index);
    void DeposerPoint();
    void DeplacerPoint(int valeur);

    void ButtonLectureClick();
    void ButtonVerificationClick();
    void ButtonEcritureClick();
    void EcritureUnePWM(int index);

    // RadioButton1Click, RadioButton2Click and RadioButton3Click.
    void ModeSansLinearisation(int mode);
    // RadioButtonPwm0Click and RadioButtonPwm8Click.
    void ModeAvecLinearisation(int mode);
    void CheckLinearisationClick();
    void Timer1Timer();

    void Button1Click();
    void ButtonChargerClick();
    void ButtonFormesClick();
    // The table a shape offers, dashed over the curve; none when empty.
    void MontrerCandidat(const std::optional<TableauPwm> &table);
    void ChargerFichier(const QString &chemin);

    void EnvoyerDansUnEchange(std::string_view commande);
    // Tells the user what went wrong in an exchange of one command, if anything did.
    void SignalerCommande(const echanges::ResultatCommande &resultat);

    const OptionsLancement options_;
    const EnvironnementFenetre environnement_;
    QTimer *Timer1;
    QFileDialog *SaveFile = nullptr;
    QFileDialog *OpenFile = nullptr;
    QString dernierFichierChoisi_;
    // Where the last table was saved or opened: the open dialog starts there.
    QString dernierDossier_;
    bool activationFaite_ = false;
    bool ordreTabulationFait_ = false;
    bool tickEnCours_ = false;
    bool tickEnAttente_ = false;
    AvancementEchange *avancement_;
    EchangeEnCours *echange_;
    bool fermetureDemandee_ = false;
    bool fermetureSansQuestion_ = false;
    TableControleur tableControleur_;
    std::array<bool, 9> nonLues_{};
    Historique *historique_;
    // The table before the first step of a held spin arrow.
    std::optional<TableauPwm> debutRafale_;
    // The picked point's value when it was picked, where Escape puts it back.
    std::uint8_t valeurAuChoix_ = 0;
    // The entry the chart's keys act on.
    int entreeClavier_ = 0;

    std::string NomPort;
    TableauPwm TablePwm{};
    std::int32_t PointSelectionne = -1;
    std::array<QLineEdit *, 9> EditsPwm{};
    std::array<UpDown *, 9> UpDownsPwm{};
    std::int32_t ModeReglage = 0;
};
