/*
 * Draws a one-line countdown on a terminal for each wait an exchange asks for, or only sleeps when
 * there is no terminal. Attente returns a callback that cuts each wait into slices ending where
 * the seconds left change, and redraws the line before each slice. Afficher and Effacer share
 * largeur_, the widest line drawn since the last clear, so that a shorter line is padded with
 * spaces over an older, longer one.
 */
#include "progress.h"

#include "exchange_texts.h"

#include <algorithm>
#include <utility>

namespace
{

using namespace std::chrono_literals;

// Characters, not bytes: the texts are UTF-8.
std::size_t Largeur(std::string_view texte)
{
    return static_cast<std::size_t>(std::count_if(texte.begin(), texte.end(), [](char c) {
        // Counts each byte that is not a continuation byte (10xxxxxx), so "é", which is two bytes,
        // counts once.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

} // namespace

Avancement::Avancement(std::ostream *terminal, Dormir dormir)
    : terminal_(terminal), dormir_(std::move(dormir))
{
}

echanges::Attendre Avancement::Attente(std::string_view titre)
{
    return [this, titre = std::string(titre)](const echanges::Attente &attente) {
        if (terminal_ == nullptr) {
            dormir_(attente.duree);
            return;
        }
        // The line changes as each second of what is left goes by.
        for (auto ecoule = 0ms; ecoule < attente.duree;) {
            const auto reste = attente.total - attente.avant - ecoule;
            Afficher(LigneAvancement(titre, attente.motif, reste));
            // Example: with 2300 ms left the slice is at most 300 ms, so the line then turns from
            // 3 s to 2 s; at exactly 2000 ms a whole second is taken.
            const auto finSeconde = reste % 1s == 0ms ? 1s : reste % 1s;
            const auto tranche =
                std::min<std::chrono::milliseconds>(attente.duree - ecoule, finSeconde);
            dormir_(tranche);
            ecoule += tranche;
        }
    };
}

void Avancement::Effacer()
{
    if (terminal_ == nullptr || largeur_ == 0)
        return;
    *terminal_ << '\r' << std::string(largeur_, ' ') << '\r' << std::flush;
    largeur_ = 0;
}

void Avancement::Afficher(const std::string &ligne)
{
    const std::size_t largeur = Largeur(ligne);
    *terminal_ << '\r' << ligne << std::string(largeur_ > largeur ? largeur_ - largeur : 0, ' ')
               << std::flush;
    largeur_ = std::max(largeur_, largeur);
}

std::string LigneAvancement(std::string_view titre, echanges::MotifAttente motif,
                            std::chrono::milliseconds reste)
{
    // Rounds up: 1 ms left shows as 1 s, and 0 ms shows as 0 s.
    const auto secondes = (reste + 999ms) / 1s;
    return std::string(titre) + " : " + std::string(textes::Motif(motif)) + ", encore " +
           std::to_string(secondes) + " s";
}

Avancement Avancement::Muet() const
{
    return Avancement(nullptr, dormir_);
}
