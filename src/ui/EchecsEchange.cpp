#include "EchecsEchange.h"

#include "Messages.h"

namespace
{

const QString EcritureInterrompue = QStringLiteral("Écriture vers VELDRA interrompue\n\n");

} // namespace

QString TexteEcritureIncomplete(int nonEnvoyees, int commandes)
{
    const QString detail = nonEnvoyees == 1
                               ? QStringLiteral("%1 commande sur %2 n'a pas été envoyée")
                               : QStringLiteral("%1 commandes sur %2 n'ont pas été envoyées");
    return EcritureInterrompue + detail.arg(nonEnvoyees).arg(commandes);
}

QString TexteValeurNonEnvoyee(int index)
{
    return EcritureInterrompue +
           QStringLiteral("La valeur de PWM%1 n'a pas été envoyée").arg(index);
}

QString TexteCommandeNonEnvoyee()
{
    return EcritureInterrompue + QStringLiteral("La commande n'a pas été envoyée");
}

QString TexteLectureIncomplete(int lues, int attendues)
{
    const QString titre = QStringLiteral("Réponse incomplète de VELDRA\n\n");
    if (lues == 0)
        return titre +
               QStringLiteral("Aucune valeur lue sur %1 : la table n'a pas changé").arg(attendues);
    const QString detail = lues == 1 ? QStringLiteral("%1 valeur lue sur %2")
                                     : QStringLiteral("%1 valeurs lues sur %2");
    return titre + detail.arg(lues).arg(attendues) +
           QStringLiteral(" : les autres entrées n'ont pas changé");
}

void SignalerEcritureIncomplete(int nonEnvoyees, int commandes)
{
    if (nonEnvoyees > 0)
        AfficherMessage(TexteEcritureIncomplete(nonEnvoyees, commandes));
}

void SignalerValeurNonEnvoyee(int index)
{
    AfficherMessage(TexteValeurNonEnvoyee(index));
}

void SignalerCommandeNonEnvoyee()
{
    AfficherMessage(TexteCommandeNonEnvoyee());
}

void SignalerLectureIncomplete(int lues, int attendues)
{
    if (lues < attendues)
        AfficherMessage(TexteLectureIncomplete(lues, attendues));
}
