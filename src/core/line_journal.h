// The line's journal: every byte the exchanges send and receive, with its time and its port, in
// a text file a bug report can carry. One line a write or a read (as the exchange makes them),
// so that the file shows the exchange's order and its waits:
//
//      0 pts/3 ouvert
//   2001 pts/3 > <23 06>
//   4003 pts/3 < P
//   4003 pts/3 > #:ZPG#
//   6004 pts/3 < 0 10 20 40 60 110 160 200 255#
//
// The time is in milliseconds from the journal's creation. ">" is a write the line took, ">!" one
// it did not take, "<" what a read found (nothing after it: the read found nothing waiting).
// The bytes are shown as veldra-sim's log shows a command: as they are when each is a printable
// ASCII character other than "<", otherwise all of them in hexadecimal, "<23 06>".
#pragma once

#include "exchanges.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

class JournalLigne : public echanges::ObservateurLigne
{
public:
    using Horloge = std::function<std::chrono::steady_clock::time_point()>;

    // Creates or empties the file `nom` (UTF-8 on Windows) at once, so that a name that cannot
    // be written is known before any byte is sent; the times count from now.
    explicit JournalLigne(const std::string &nom, Horloge horloge = std::chrono::steady_clock::now);
    ~JournalLigne() override;
    JournalLigne(const JournalLigne &) = delete;
    JournalLigne &operator=(const JournalLigne &) = delete;

    // Why the file could not be created, as file_access.h gives its reasons; nothing once it is.
    const std::optional<std::string> &Refus() const;

    // Each line is written and flushed at once, so that what happened stays in the file even
    // if the program ends abruptly. Several exchanges at once may write to one journal.
    void Ouverture(const std::string &port, bool ouvert) override;
    void Envoi(const std::string &port, std::string_view octets, bool pris) override;
    void Reception(const std::string &port, std::string_view octets) override;

private:
    void Ecrire(const std::string &port, std::string_view quoi);

    Horloge horloge_;
    std::chrono::steady_clock::time_point debut_;
    std::FILE *fichier_ = nullptr;
    std::optional<std::string> refus_;
    std::mutex ecriture_;
};

// The bytes as the journal shows them.
std::string OctetsLisibles(std::string_view octets);
