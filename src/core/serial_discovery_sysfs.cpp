#include "serial_discovery.h"
#include "serial_port_sysfs.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

// The ports are listed as the window opens: POSIX calls, rather than the standard library's
// streams and file system, spare the start-up the initialisation of their locale and
// several hundred kilobytes of library pages.

namespace
{

// Runs of digits compare by their value, the rest byte by byte: ttyS2 comes before ttyS10.
bool AvantNaturel(const std::string &a, const std::string &b)
{
    const auto chiffre = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (chiffre(a[i]) && chiffre(b[j])) {
            const std::size_t finA = a.find_first_not_of("0123456789", i);
            const std::size_t finB = b.find_first_not_of("0123456789", j);
            std::string_view nombreA(a.data() + i, std::min(finA, a.size()) - i);
            std::string_view nombreB(b.data() + j, std::min(finB, b.size()) - j);
            nombreA.remove_prefix(std::min(nombreA.find_first_not_of('0'), nombreA.size()));
            nombreB.remove_prefix(std::min(nombreB.find_first_not_of('0'), nombreB.size()));
            if (nombreA.size() != nombreB.size())
                return nombreA.size() < nombreB.size();
            if (nombreA != nombreB)
                return nombreA < nombreB;
            i = std::min(finA, a.size());
            j = std::min(finB, b.size());
        } else {
            if (a[i] != b[j])
                return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    if (i < a.size() || j < b.size())
        return j < b.size();
    // Names equal but for leading zeros still need one fixed order.
    return a < b;
}

// The first line of a sysfs attribute, without its line end; "" when there is none.
std::string Attribut(const std::string &chemin)
{
    const int fichier = ::open(chemin.c_str(), O_RDONLY | O_CLOEXEC);
    if (fichier < 0)
        return {};
    char texte[256];
    const ssize_t lus = ::read(fichier, texte, sizeof texte);
    ::close(fichier);
    if (lus <= 0)
        return {};
    std::string valeur(texte, static_cast<std::size_t>(lus));
    valeur = valeur.substr(0, valeur.find('\n'));
    while (!valeur.empty() && std::isspace(static_cast<unsigned char>(valeur.back())))
        valeur.pop_back();
    return valeur;
}

std::string Canonique(const std::string &chemin)
{
    char resolu[PATH_MAX];
    return ::realpath(chemin.c_str(), resolu) != nullptr ? std::string(resolu) : std::string();
}

// The USB device above the tty's device, the first folder up that has a vendor number: the
// port's folder sits under its interface, the interface under the device.
void DecrireUsb(const std::string &racine, const std::string &tty, PortDecrit &port)
{
    const std::string sommet = Canonique(racine);
    std::string dossier = Canonique(tty + "/device");
    for (int niveau = 0; niveau < 8 && !dossier.empty() && dossier.size() > sommet.size() &&
                         dossier.starts_with(sommet);
         ++niveau) {
        struct stat etat;
        if (::stat((dossier + "/idVendor").c_str(), &etat) == 0) {
            port.fabricant = Attribut(dossier + "/manufacturer");
            port.produit = Attribut(dossier + "/product");
            port.numeroSerie = Attribut(dossier + "/serial");
            return;
        }
        dossier = dossier.substr(0, dossier.rfind('/'));
    }
}

// Each of udev's stable links, by the name of the device it leads to.
std::vector<std::pair<std::string, std::string>> LiensStables(const std::string &dossier)
{
    std::vector<std::pair<std::string, std::string>> liens;
    const std::unique_ptr<DIR, int (*)(DIR *)> liste(::opendir(dossier.c_str()), ::closedir);
    if (!liste)
        return liens;
    while (const dirent *entree = ::readdir(liste.get())) {
        const std::string nom = entree->d_name;
        if (nom == "." || nom == "..")
            continue;
        char cible[PATH_MAX];
        const ssize_t taille = ::readlink((dossier + '/' + nom).c_str(), cible, sizeof cible);
        if (taille <= 0 || static_cast<std::size_t>(taille) >= sizeof cible)
            continue;
        const std::string_view vers(cible, static_cast<std::size_t>(taille));
        liens.emplace_back(std::string(vers.substr(vers.rfind('/') + 1)), nom);
    }
    std::sort(liens.begin(), liens.end());
    return liens;
}

} // namespace

std::vector<PortDecrit> DecrirePorts(const SourcesPorts &sources)
{
    std::vector<PortDecrit> ports;
    const auto liens = LiensStables(sources.dossierParId);
    for (std::string &nom : EnumererPorts(sources.racineSysfs)) {
        PortDecrit port;
        std::string dansSysfs = nom;
        std::replace(dansSysfs.begin(), dansSysfs.end(), '/', '!');
        DecrireUsb(sources.racineSysfs, sources.racineSysfs + "/class/tty/" + dansSysfs, port);
        const std::string feuille = nom.substr(nom.rfind('/') + 1);
        const auto lien = std::lower_bound(liens.begin(), liens.end(),
                                           std::pair<std::string, std::string>(feuille, ""));
        if (lien != liens.end() && lien->first == feuille)
            port.nomStable = "serial/by-id/" + lien->second;
        port.nom = std::move(nom);
        ports.push_back(std::move(port));
    }
    return ports;
}

std::vector<std::string> EnumererPorts(const std::string &racineSysfs)
{
    std::vector<std::string> ports;
    const std::string dossier = racineSysfs + "/class/tty";
    const std::unique_ptr<DIR, int (*)(DIR *)> liste(::opendir(dossier.c_str()), ::closedir);
    if (!liste)
        return ports;
    while (const dirent *entree = ::readdir(liste.get())) {
        std::string nom = entree->d_name;
        if (nom == "." || nom == "..")
            continue;
        const std::string tty = dossier + '/' + nom;
        if (!TtyAvecAppareil(tty))
            continue;
        // Sysfs writes the "/" of a name under /dev as "!".
        std::replace(nom.begin(), nom.end(), '!', '/');
        ports.push_back(std::move(nom));
    }
    std::sort(ports.begin(), ports.end(), AvantNaturel);
    return ports;
}
