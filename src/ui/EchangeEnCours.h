// The window's exchange that waits for the controller. It runs on a thread of its own, so that
// the window stays alive meanwhile: it repaints, answers the window system and shows where the
// exchange stands, while it takes no input at all. What the user clicks or types during the
// exchange is dropped, not kept for afterwards, and the controls are shown disabled with the
// wait cursor.
//
// The rule that keeps the thread apart from the window: an exchange lasts as long as the
// Occupation that its handler takes first, its boxes shown and its port let go included, and
// only one is under way at a time; a second Occupation, taken by what the first one's event
// loop runs, is refused. The thread works on copies of the port's name and of the table and on
// the exchange's own port, and touches nothing of the window. What is not input but would
// change the window meanwhile (its first activation, a tick of the step timer, the opening of a
// dropped file, a close) is given to `apres`: it runs once the exchange is over, in the order it
// came, from the event loop.
#pragma once

#include "exchanges.h"
#include "serial.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

class AvancementEchange;
class QTimer;
class QWidget;

class EchangeEnCours : public QObject
{
    Q_OBJECT

public:
    using DureeReelle = std::function<std::chrono::milliseconds(std::chrono::milliseconds)>;

    // `avancement` is the one child of `fenetre` left enabled during an exchange; a wait of
    // `duree` lasts `dureeReelle(duree)`.
    EchangeEnCours(QWidget *fenetre, AvancementEchange *avancement, DureeReelle dureeReelle);

    // An exchange under way, from its handler's start to its end. Its end lets the port go and
    // has what waited for it run.
    class Occupation
    {
    public:
        explicit Occupation(EchangeEnCours &echange);
        ~Occupation();
        Occupation(const Occupation &) = delete;
        Occupation &operator=(const Occupation &) = delete;

        // False when another exchange was under way: the handler then does nothing.
        explicit operator bool() const { return prise_; }

    private:
        EchangeEnCours &echange_;
        bool prise_;
    };

    bool occupe() const { return occupe_; }

    // Runs `travail` now when no exchange is under way, otherwise once it is over.
    void apres(std::function<void()> travail);

    // Under an Occupation: runs `echange(port, nomPort, table, attendre)` (echanges::LireTable,
    // echanges::EcrireTable) on the exchange's own port, its waits making `total` when it goes
    // to its end, each one a sleep on the exchange's thread, and returns its result once it has
    // ended; the event loop runs meanwhile. What `echange` throws is thrown here. A port that
    // `echange` leaves held stays so until the Occupation ends.
    template <typename Echange>
    auto executer(const QString &titre, std::chrono::milliseconds total, Echange echange,
                  std::string nomPort, const TableauPwm &table)
    {
        std::optional<std::invoke_result_t<Echange &, PortSerie &, const std::string &,
                                           const TableauPwm &, const echanges::Attendre &>>
            resultat;
        executerSurUnFil(titre, total,
                         [&resultat, echange, nomPort = std::move(nomPort),
                          table](PortSerie &port, const echanges::Attendre &attendre) mutable {
                             resultat.emplace(echange(port, nomPort, table, attendre));
                         });
        return std::move(*resultat);
    }

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    using Instant = std::chrono::steady_clock::time_point;

    // The wait under way, as the exchange's thread publishes it.
    struct AttenteEnCours {
        echanges::Attente attente;
        Instant debut;
        Instant fin;
    };

    void
    executerSurUnFil(const QString &titre, std::chrono::milliseconds total,
                     const std::function<void(PortSerie &, const echanges::Attendre &)> &echange);
    void attendre(const echanges::Attente &attente);
    void occuper();
    void liberer();
    void montrerAvancement();
    void terminer();
    void reprendre();

    QWidget *fenetre_;
    AvancementEchange *avancement_;
    const DureeReelle dureeReelle_;
    QTimer *rafraichissement_;
    // From the exchange's start to its end: a change that the thread announced after it is not
    // shown.
    bool avancementMontre_ = false;
    QString titre_;
    std::chrono::milliseconds total_{0};
    QList<QPointer<QWidget>> desactives_;
    QPointer<QWidget> focus_;
    bool occupe_ = false;
    std::deque<std::function<void()>> enAttente_;
    PortSerie port_;

    std::mutex verrou_;
    std::optional<AttenteEnCours> attente_;
};
