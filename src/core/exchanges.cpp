#include "exchanges.h"

#include "serial.h"

#include <array>
#include <cstdint>

namespace echanges
{

namespace
{

// The port of one exchange, and who hears what goes over it.
struct Ligne {
    PortSerie &port;
    const std::string &nom;
    ObservateurLigne *observateur;

    bool Ouvrir() const
    {
        const bool ouvert =
            port.OuvrirPort(nom.c_str(), Vitesse, 8, PariteAucune, UnBitStop) == PortOk;
        if (observateur != nullptr)
            observateur->Ouverture(nom, ouvert);
        return ouvert;
    }

    // Whether the line took the bytes.
    bool Envoyer(std::string_view octets) const
    {
        const bool pris =
            port.EcrirePort(octets.data(), static_cast<std::int32_t>(octets.size())) == PortOk;
        if (observateur != nullptr)
            observateur->Envoi(nom, octets, pris);
        return pris;
    }

    // At most `maximum` of the bytes waiting; how many were placed in `tampon`.
    std::int32_t Lire(std::uint8_t *tampon, std::uint32_t maximum) const
    {
        std::int32_t recus = 0;
        port.LirePort(tampon, maximum, &recus);
        if (observateur != nullptr)
            observateur->Reception(nom, std::string_view(reinterpret_cast<const char *>(tampon),
                                                         static_cast<std::size_t>(recus)));
        return recus;
    }
};

// Counts the exchange's waits as they are asked for.
class Attentes
{
public:
    Attentes(const Attendre &attendre, std::chrono::milliseconds total)
        : attendre_(attendre), total_(total)
    {
    }

    void operator()(MotifAttente motif)
    {
        attendre_(Attente{motif, DelaiReponse, avant_, total_});
        avant_ += DelaiReponse;
    }

private:
    const Attendre &attendre_;
    std::chrono::milliseconds total_;
    std::chrono::milliseconds avant_{0};
};

// One byte, read once the probe's wait is over: "P" says the controller is there.
bool ControleurPresent(const Ligne &ligne, Attentes &attendre)
{
    attendre(MotifAttente::ReponseSonde);
    std::uint8_t reponse = 0;
    const std::int32_t recus = ligne.Lire(&reponse, 1);
    return protocole::ReponseSondeValide(&reponse, recus);
}

} // namespace

int ResultatEcriture::nonPrises() const
{
    if (issue != Issue::Faite)
        return 0;
    int nombre = 0;
    for (const bool prise : prises)
        nombre += prise ? 0 : 1;
    return nombre;
}

ResultatLecture LireTable(PortSerie &port, const std::string &nomPort, const TableauPwm &table,
                          const Attendre &attendre, ObservateurLigne *observateur)
{
    const Ligne ligne{port, nomPort, observateur};
    ResultatLecture resultat{Issue::PortFerme, 0, table, {}};
    if (!ligne.Ouvrir()) {
        resultat.refus = port.Refus();
        return resultat;
    }
    Attentes attentes(attendre, DureeLecture);
    port.PurgerPort();
    attentes(MotifAttente::Preparation);
    // A line that went away answers nothing: its wait would be for nothing.
    if (!ligne.Envoyer(protocole::SondeLecture) && port.Perdu()) {
        port.FermerPort();
        resultat.issue = Issue::PortPerdu;
        return resultat;
    }
    if (!ControleurPresent(ligne, attentes)) {
        resultat.issue = port.Perdu() ? Issue::PortPerdu : Issue::ControleurMuet;
        port.FermerPort();
        return resultat;
    }
    // No purge here: what followed the "P" comes at the head of the reply.
    if (!ligne.Envoyer(protocole::LectureTable) && port.Perdu()) {
        port.FermerPort();
        resultat.issue = Issue::PortPerdu;
        return resultat;
    }
    attentes(MotifAttente::ReponseTable);
    std::array<std::uint8_t, 100> reponse{};
    const std::int32_t recus = ligne.Lire(reponse.data(), reponse.size());
    resultat.valeursLues =
        protocole::AnalyserTable(reponse.data(), static_cast<std::size_t>(recus), resultat.table);
    // A reply cut short by the line going away; a whole one is the controller's table however
    // the line ended after it.
    resultat.issue = port.Perdu() && resultat.valeursLues < static_cast<int>(table.size())
                         ? Issue::PortPerdu
                         : Issue::Faite;
    port.FermerPort();
    return resultat;
}

ResultatEcriture EcrireTable(PortSerie &port, const std::string &nomPort, const TableauPwm &table,
                             const Attendre &attendre, ObservateurLigne *observateur)
{
    const Ligne ligne{port, nomPort, observateur};
    ResultatEcriture resultat;
    if (!ligne.Ouvrir()) {
        resultat.refus = port.Refus();
        return resultat;
    }
    Attentes attentes(attendre, DureeEcriture);
    if (!ligne.Envoyer(protocole::SondeEcriture) && port.Perdu()) {
        resultat.issue = Issue::PortPerdu;
        return resultat;
    }
    if (!ControleurPresent(ligne, attentes)) {
        resultat.issue = port.Perdu() ? Issue::PortPerdu : Issue::ControleurMuet;
        return resultat;
    }
    for (int index = 0; index < 9 && !port.Perdu(); ++index)
        resultat.prises[index] = ligne.Envoyer(protocole::EcritureEntree(index, table[index]));
    // The line took the bytes; whether they went out is known once it has had time to send them.
    if (!port.Perdu())
        port.AttendreEnvoi();
    if (port.Perdu()) {
        // Neither the driver nor the far end tells which of the commands it still held when
        // the line went: none is known to have reached the controller.
        resultat.issue = Issue::PortPerdu;
        resultat.prises.fill(false);
        return resultat;
    }
    resultat.issue = Issue::Faite;
    return resultat;
}

ResultatCommande EnvoyerCommande(PortSerie &port, const std::string &nomPort,
                                 std::string_view commande, ObservateurLigne *observateur)
{
    const Ligne ligne{port, nomPort, observateur};
    ResultatCommande resultat;
    resultat.portOuvert = ligne.Ouvrir();
    resultat.refus = port.Refus();
    if (resultat.portOuvert)
        resultat.prise = ligne.Envoyer(commande);
    port.FermerPort();
    return resultat;
}

ResultatCommande ChoisirMode(PortSerie &port, const std::string &nomPort, int mode,
                             bool linearisationActive,
                             const std::function<void(const ResultatCommande &)> &apres,
                             ObservateurLigne *observateur)
{
    const ResultatCommande resultat =
        EnvoyerCommande(port, nomPort, protocole::Operation(mode), observateur);
    apres(resultat);
    if ((mode != 0 && mode != 8) || !resultat.portOuvert)
        return resultat;
    for (int fois = linearisationActive ? 1 : 2; fois > 0; --fois)
        apres(EnvoyerCommande(port, nomPort, protocole::LinearisationActive, observateur));
    return resultat;
}

} // namespace echanges
