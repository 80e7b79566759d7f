// The progress line of the exchanges' waits: on a terminal, what the exchange waits for and the
// seconds it has left, rewritten in place; nothing anywhere else.
#pragma once

#include "exchanges.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

class Avancement
{
public:
    using Dormir = std::function<void(std::chrono::milliseconds)>;

    // `terminal`: where the line goes, or nullptr when the error stream is no terminal.
    Avancement(std::ostream *terminal, Dormir dormir);

    // The wait of the exchange `titre`: each wait sleeps its whole length, the line showing
    // it second by second.
    echanges::Attendre Attente(std::string_view titre);

    // The same waits without a line: for a port among several, or the JSON.
    Avancement Muet() const;

    // Clears the line, if one is shown: the exchange is over, or a message follows.
    void Effacer();

private:
    void Afficher(const std::string &ligne);

    std::ostream *terminal_;
    Dormir dormir_;
    // The characters that the line covers on the terminal.
    std::size_t largeur_ = 0;
};

// "Lecture de la table : Réception de la table, encore 2 s": the seconds left of the whole
// exchange, rounded up.
std::string LigneAvancement(std::string_view titre, echanges::MotifAttente motif,
                            std::chrono::milliseconds reste);
