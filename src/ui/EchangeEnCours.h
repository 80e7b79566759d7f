// Runs an exchange that waits for the controller on a thread of its own, so that the window
// stays alive meanwhile: it repaints, answers the window system and shows where the exchange
// stands, while it takes no input at all. What the user clicks or types during the exchange is
// dropped, not kept for afterwards, and the controls are shown disabled with the wait cursor.
#pragma once

#include "exchanges.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

class AvancementEchange;
class QTimer;
class QWidget;

class EchangeEnCours : public QObject
{
    Q_OBJECT

public:
    // `avancement` is the one child of `fenetre` left enabled during an exchange.
    EchangeEnCours(QWidget *fenetre, AvancementEchange *avancement);

    // Runs `echange`, whose waits make `total` when it goes to its end, with a wait that
    // sleeps on the exchange's thread, and returns its result once it has ended; the event loop
    // runs meanwhile. What `echange` throws is thrown here.
    template <typename Echange>
    auto executer(const QString &titre, std::chrono::milliseconds total, Echange echange)
    {
        std::optional<std::invoke_result_t<Echange &, const echanges::Attendre &>> resultat;
        executerSurUnFil(titre, total, [&](const echanges::Attendre &attendre) {
            resultat.emplace(echange(attendre));
        });
        return std::move(*resultat);
    }

    bool actif() const { return actif_; }

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    using Horloge = std::chrono::steady_clock;

    // The wait under way, as the exchange's thread publishes it.
    struct AttenteEnCours {
        echanges::Attente attente;
        Horloge::time_point debut;
        Horloge::time_point fin;
    };

    void executerSurUnFil(const QString &titre, std::chrono::milliseconds total,
                          const std::function<void(const echanges::Attendre &)> &echange);
    void attendre(const echanges::Attente &attente);
    void occuper();
    void liberer();
    void montrerAvancement();

    QWidget *fenetre_;
    AvancementEchange *avancement_;
    QTimer *rafraichissement_;
    QString titre_;
    std::chrono::milliseconds total_{0};
    bool actif_ = false;
    QList<QPointer<QWidget>> desactives_;
    QPointer<QWidget> focus_;

    std::mutex verrou_;
    std::optional<AttenteEnCours> attente_;
};
