/*
 * Turns the core's texts about failed exchanges into QStrings. The Texte functions only build a
 * text; the Signaler functions show it with AfficherMessage, some only when something actually
 * went wrong.
 */
#include "EchecsEchange.h"

#include "Messages.h"
#include "exchange_texts.h"

QString TexteEcritureIncomplete(int nonEnvoyees, int commandes)
{
    return QString::fromStdString(textes::EcritureIncomplete(nonEnvoyees, commandes));
}

QString TexteValeurNonEnvoyee(int index)
{
    return QString::fromStdString(textes::ValeurNonEnvoyee(index));
}

QString TexteCommandeNonEnvoyee()
{
    return QString::fromStdString(textes::CommandeNonEnvoyee());
}

QString TexteLectureIncomplete(int lues, int attendues)
{
    return QString::fromStdString(textes::LectureIncomplete(lues, attendues));
}

void SignalerEcritureIncomplete(int nonEnvoyees, int commandes)
{
    // Nothing is shown when every command went out.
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
    // Only a short read is reported; reading all expected values, or more, shows nothing.
    if (lues < attendues)
        AfficherMessage(TexteLectureIncomplete(lues, attendues));
}
