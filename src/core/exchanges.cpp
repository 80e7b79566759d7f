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
    ResultatLecture resultat{Issue::PortFerme, 0, table};
    if (!ligne.Ouvrir())
        return resultat;
    Attentes attentes(attendre, DureeLecture);
    port.PurgerPort();
    attentes(MotifAttente::Preparation);
    ligne.Envoyer(protocole::SondeLecture);
    if (!ControleurPresent(ligne, attentes)) {
        port.FermerPort();
        resultat.issue = Issue::ControleurMuet;
        return resultat;
    }
    // No purge here: what followed the "P" comes at the head of the reply.
    ligne.Envoyer(protocole::LectureTable);
    attentes(MotifAttente::ReponseTable);
    std::array<std::uint8_t, 100> reponse{};
    const std::int32_t recus = ligne.Lire(reponse.data(), reponse.size());
    port.FermerPort();
    resultat.issue = Issue::Faite;
    resultat.valeursLues =
        protocole::AnalyserTable(reponse.data(), static_cast<std::size_t>(recus), resultat.table);
    return resultat;
}

ResultatEcriture EcrireTable(PortSerie &port, const std::string &nomPort, const TableauPwm &table,
                             const Attendre &attendre, ObservateurLigne *observateur)
{
    const Ligne ligne{port, nomPort, observateur};
    ResultatEcriture resultat;
    if (!ligne.Ouvrir())
        return resultat;
    Attentes attentes(attendre, DureeEcriture);
    ligne.Envoyer(protocole::SondeEcriture);
    if (!ControleurPresent(ligne, attentes)) {
        resultat.issue = Issue::ControleurMuet;
        return resultat;
    }
    resultat.issue = Issue::Faite;
    for (int index = 0; index < 9; ++index)
        resultat.prises[index] = ligne.Envoyer(protocole::EcritureEntree(index, table[index]));
    return resultat;
}

ResultatCommande EnvoyerCommande(PortSerie &port, const std::string &nomPort,
                                 std::string_view commande, ObservateurLigne *observateur)
{
    const Ligne ligne{port, nomPort, observateur};
    ResultatCommande resultat;
    resultat.portOuvert = ligne.Ouvrir();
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
