// The serial link: a connection to the controller's port, held from OuvrirPort to FermerPort
// inside one exchange and released at the latest when the connection goes out of scope. Every
// operation reports by the status byte it returns; nothing here throws or shows anything.
#pragma once

#include <cstdint>
#include <memory>

// Status codes of the last operation (EtatPort).
inline constexpr std::uint8_t PortOk = 0;
inline constexpr std::uint8_t PortAbsent = 1;
inline constexpr std::uint8_t PortEcritureEchouee = 5;
inline constexpr std::uint8_t PortLectureEchouee = 6;

// Parity and stop-bit codes, as the Win32 device control block takes them.
inline constexpr std::uint8_t PariteAucune = 0;
inline constexpr std::uint8_t PariteImpaire = 1;
inline constexpr std::uint8_t ParitePaire = 2;
inline constexpr std::uint8_t PariteMarque = 3;
inline constexpr std::uint8_t PariteEspace = 4;
inline constexpr std::uint8_t UnBitStop = 0;
inline constexpr std::uint8_t UnBitEtDemiStop = 1;
inline constexpr std::uint8_t DeuxBitsStop = 2;

// Why the last open held no port.
enum class MotifRefus {
    Aucun,          // the port opened
    Inexistant,     // no device of that name
    AccesRefuse,    // the system refuses the user access to the device
    Occupe,         // another program holds it
    PasUnPortSerie, // the name leads outside the device folder, or to no serial port
    SansUart,       // a port the system registers with no UART behind it
    Autre,          // another failure of the system, its code given
};

struct RefusPort {
    MotifRefus motif = MotifRefus::Aucun;
    // errno on POSIX systems, GetLastError on Windows; for Autre.
    int code = 0;
};

// One connection. It may be used from any one thread at a time.
class PortSerie
{
public:
    PortSerie();
    ~PortSerie();
    PortSerie(const PortSerie &) = delete;
    PortSerie &operator=(const PortSerie &) = delete;

    // Opens and configures the named port (a name under the system's device folder: "COM3" on
    // Windows, "ttyUSB0", "serial/by-id/..." or "pts/3" on Linux, where a name that leads to no
    // serial port or pseudo-terminal is refused before anything is opened). Returns 0, or 1
    // when nothing could be opened. A port still held from before is released first.
    std::uint8_t OuvrirPort(const char *nom, std::int32_t vitesse, std::uint8_t bitsDonnees,
                            std::uint8_t parite, std::uint8_t bitsStop);

    // Discards what waits in the input queue. Always 0.
    std::uint8_t PurgerPort();

    // Sends exactly `nombre` bytes and returns once they are sent: 0, 1 (no port) or 5, also
    // when the line has not taken them within their time on the wire and half a second.
    std::uint8_t EcrirePort(const void *octets, std::int32_t nombre);

    // Takes at most `maximum` of the bytes already waiting, never waiting for more: 0, 1 (no
    // port, `recus` untouched) or 6. `recus` gets the number of bytes placed in `tampon`.
    std::uint8_t LirePort(void *tampon, std::uint32_t maximum, std::int32_t *recus);

    // Before a write is told done: waits until every byte written since the open has had its
    // time on the wire and the output queue is empty, where the driver tells it, watching for a
    // hang-up meanwhile. 0, 1 (no port) or 5 when the line hung up or the queue did not empty
    // within that time and half a second: what was still queued did not go out.
    std::uint8_t AttendreEnvoi();

    // Releases the port, if one is held.
    void FermerPort();

    // The status of the last operation.
    std::uint8_t EtatPort() const;

    // Whether a port is held.
    bool Ouvert() const;

    // Why the last OuvrirPort held nothing; MotifRefus::Aucun once it held a port.
    RefusPort Refus() const;

    // Whether the line went away under an operation since the open: the device removed, the
    // far end of a pseudo-terminal closed, the line hung up. Not a line that merely stays silent.
    bool Perdu() const;

private:
    // What the system's backend holds: a descriptor or a handle, and the line's state.
    struct Connexion;
    std::unique_ptr<Connexion> connexion_;
};
