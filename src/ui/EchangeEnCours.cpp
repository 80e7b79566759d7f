#include "EchangeEnCours.h"

#include "AvancementEchange.h"
#include "exchange_texts.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <exception>
#include <thread>

namespace
{

bool EstUneSaisie(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

} // namespace

EchangeEnCours::EchangeEnCours(QWidget *fenetre, AvancementEchange *avancement,
                               DureeReelle dureeReelle)
    : QObject(fenetre), fenetre_(fenetre), avancement_(avancement),
      dureeReelle_(std::move(dureeReelle)), rafraichissement_(new QTimer(this))
{
    // The window sleeps through a wait but for the moments when what it shows changes.
    rafraichissement_->setSingleShot(true);
    rafraichissement_->setTimerType(Qt::PreciseTimer);
    connect(rafraichissement_, &QTimer::timeout, this, &EchangeEnCours::montrerAvancement);
}

EchangeEnCours::Occupation::Occupation(EchangeEnCours &echange)
    : echange_(echange), prise_(!std::exchange(echange.occupe_, true))
{
}

EchangeEnCours::Occupation::~Occupation()
{
    if (prise_)
        echange_.terminer();
}

void EchangeEnCours::apres(std::function<void()> travail)
{
    if (occupe_)
        enAttente_.push_back(std::move(travail));
    else
        travail();
}

void EchangeEnCours::terminer()
{
    port_.FermerPort();
    occupe_ = false;
    // Not from inside the handler: what waited runs once the click that led here is over.
    if (!enAttente_.empty())
        QMetaObject::invokeMethod(this, &EchangeEnCours::reprendre, Qt::QueuedConnection);
}

void EchangeEnCours::reprendre()
{
    // What runs here may show a box, whose event loop may start another exchange: the rest then
    // waits for that one's end.
    while (!occupe_ && !enAttente_.empty()) {
        const std::function<void()> travail = std::move(enAttente_.front());
        enAttente_.pop_front();
        travail();
    }
}

void EchangeEnCours::executerSurUnFil(
    const QString &titre, std::chrono::milliseconds total,
    const std::function<void(PortSerie &, const echanges::Attendre &)> &echange)
{
    titre_ = titre;
    total_ = total;
    occuper();
    QEventLoop boucle;
    std::exception_ptr erreur;
    std::thread fil([&] {
        try {
            echange(port_, [this](const echanges::Attente &attente) { attendre(attente); });
        } catch (...) {
            erreur = std::current_exception();
        }
        QMetaObject::invokeMethod(&boucle, &QEventLoop::quit, Qt::QueuedConnection);
    });
    boucle.exec();
    // The loop also ends when the application quits: the exchange still ends before the port
    // is let go.
    fil.join();
    liberer();
    if (erreur)
        std::rethrow_exception(erreur);
}

// On the exchange's thread.
void EchangeEnCours::attendre(const echanges::Attente &attente)
{
    const auto debut = std::chrono::steady_clock::now();
    const auto fin = debut + dureeReelle_(attente.duree);
    {
        const std::lock_guard garde(verrou_);
        attente_ = AttenteEnCours{attente, debut, fin};
    }
    QMetaObject::invokeMethod(this, &EchangeEnCours::montrerAvancement, Qt::QueuedConnection);
    std::this_thread::sleep_until(fin);
}

void EchangeEnCours::occuper()
{
    {
        const std::lock_guard garde(verrou_);
        attente_.reset();
    }
    focus_ = QApplication::focusWidget();
    for (QWidget *enfant : fenetre_->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (enfant != avancement_ && enfant->isEnabled()) {
            enfant->setEnabled(false);
            desactives_ << enfant;
        }
    }
    qApp->installEventFilter(this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    avancementMontre_ = true;
    montrerAvancement();
}

void EchangeEnCours::liberer()
{
    avancementMontre_ = false;
    rafraichissement_->stop();
    avancement_->hide();
    QApplication::restoreOverrideCursor();
    qApp->removeEventFilter(this);
    for (const QPointer<QWidget> &enfant : std::as_const(desactives_))
        if (enfant)
            enfant->setEnabled(true);
    desactives_.clear();
    if (focus_)
        focus_->setFocus(Qt::OtherFocusReason);
}

void EchangeEnCours::montrerAvancement()
{
    if (!avancementMontre_)
        return;
    std::optional<AttenteEnCours> enCours;
    {
        const std::lock_guard garde(verrou_);
        enCours = attente_;
    }
    if (!enCours) {
        avancement_->montrer(titre_, QString::fromUtf8(textes::OuverturePort), 0, total_.count());
        return;
    }
    const echanges::Attente &attente = enCours->attente;
    // The part of this wait already over, in the exchange's own milliseconds.
    const auto maintenant = std::min(std::chrono::steady_clock::now(), enCours->fin);
    const double fraction = enCours->fin > enCours->debut
                                ? std::chrono::duration<double>(maintenant - enCours->debut) /
                                      std::chrono::duration<double>(enCours->fin - enCours->debut)
                                : 1.0;
    const auto fait = attente.avant.count() + static_cast<qint64>(fraction * attente.duree.count());
    avancement_->montrer(titre_, QString::fromUtf8(textes::Motif(attente.motif)), fait,
                         attente.total.count());

    // The next change within this wait. From its end on, the next wait's start wakes the window
    // and shows it: a timer for a change at the very end would wake it once more at the same
    // moment. The last wait's end has no wait after it.
    const auto prochain = avancement_->prochainChangement(fait, attente.total.count());
    const qint64 finAttente = attente.avant.count() + attente.duree.count();
    const bool suivie = finAttente < attente.total.count();
    if (!prochain || *prochain > finAttente || (suivie && *prochain == finAttente) ||
        attente.duree.count() <= 0)
        return;
    const double partie = static_cast<double>(*prochain - attente.avant.count()) /
                          static_cast<double>(attente.duree.count());
    const auto quand =
        enCours->debut + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                             partie * (enCours->fin - enCours->debut));
    // Rounded up, so that the part over has reached the change when the window wakes.
    const auto delai =
        std::chrono::ceil<std::chrono::milliseconds>(quand - std::chrono::steady_clock::now());
    rafraichissement_->start(static_cast<int>(std::max<qint64>(delai.count(), 0)) + 1);
}

bool EchangeEnCours::eventFilter(QObject *, QEvent *evenement)
{
    if (!EstUneSaisie(evenement->type()))
        return false;
    // Dropped, so that nothing the user did meanwhile acts once the exchange is over; a drag is
    // told that nothing here takes it.
    if (evenement->type() == QEvent::DragEnter || evenement->type() == QEvent::DragMove)
        evenement->ignore();
    return true;
}
