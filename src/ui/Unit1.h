// The main window: the PWM table and its three views, point picking on the curve, the
// operating modes and the step timer, the table transfers and the table file, saved and opened.
#pragma once

#include "EnvironnementFenetre.h"
#include "LigneCommande.h"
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
}

class TForm1 : public QWidget, private Ui::Form1
{
    Q_OBJECT

public:
    // The command line's options take effect at the first activation.
    TForm1(OptionsLancement options, EnvironnementFenetre environnement, QWidget *parent = nullptr);

    const TableauPwm &tablePwm() const { return TablePwm; }
    int pointSelectionne() const { return PointSelectionne; }
    int modeReglage() const { return ModeReglage; }
    bool stepTimerActive() const;
    // The port every exchange opens: the port box's whole text.
    const std::string &nomPort() const { return NomPort; }
    // Whether an exchange that waits for the controller is under way.
    bool echangeEnCours() const;

    // Closes as the close button does, without the question about a table that differs.
    void FermerSurSignal();

protected:
    void changeEvent(QEvent *event) override;
    // A close asked during an exchange takes effect once it is over and the port is let go;
    // on a table that the controller does not hold, once the user agrees.
    void closeEvent(QCloseEvent *event) override;

private:
    void FormActivate();
    void ComboBoxPortChange(const QString &texte);
    void InitGraphe();
    void MontrerControleur();
    // UpDown1Click to UpDown9Click: spin button k serves table index k - 1.
    void UpDownClick(int index);

    void Chart1Click(QPoint position);
    void Chart1MouseMove(QPoint position);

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

    const OptionsLancement Options;
    const EnvironnementFenetre environnement_;
    QTimer *Timer1;
    QFileDialog *SaveFile = nullptr;
    QFileDialog *OpenFile = nullptr;
    QString dernierFichierChoisi_;
    // Where the last table was saved or opened: the open dialog starts there.
    QString dernierDossier_;
    bool activationFaite_ = false;
    bool tickEnCours_ = false;
    bool tickEnAttente_ = false;
    AvancementEchange *avancement_;
    EchangeEnCours *echange_;
    bool fermetureDemandee_ = false;
    bool fermetureSansQuestion_ = false;
    TableControleur tableControleur_;
    Historique *historique_;

    std::string NomPort;
    TableauPwm TablePwm{};
    std::int32_t PointSelectionne = -1;
    std::array<QLineEdit *, 9> EditsPwm{};
    std::array<UpDown *, 9> UpDownsPwm{};
    std::int32_t ModeReglage = 0;
};
