#include "table_file.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <string>
#include <vector>

namespace
{

// Every line of the file, the last included, ends with these three bytes.
constexpr const char *FinDeLigne = "\r\n\r";

#ifdef _WIN32

SYSTEMTIME HeureSysteme(const std::tm &quand)
{
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(quand.tm_year + 1900);
    st.wMonth = static_cast<WORD>(quand.tm_mon + 1);
    st.wDayOfWeek = static_cast<WORD>(quand.tm_wday);
    st.wDay = static_cast<WORD>(quand.tm_mday);
    st.wHour = static_cast<WORD>(quand.tm_hour);
    st.wMinute = static_cast<WORD>(quand.tm_min);
    st.wSecond = static_cast<WORD>(quand.tm_sec);
    return st;
}

// Both Win32 calls give the size they need, terminating zero included, when given none.
template <typename Formateur> std::string Formater(Formateur formater)
{
    const int taille = formater(nullptr, 0);
    if (taille <= 0)
        return {};
    std::vector<char> tampon(static_cast<std::size_t>(taille));
    const int ecrits = formater(tampon.data(), taille);
    return ecrits > 0 ? std::string(tampon.data(), static_cast<std::size_t>(ecrits - 1))
                      : std::string();
}

std::string DateCourte(const std::tm &quand)
{
    const SYSTEMTIME st = HeureSysteme(quand);
    return Formater([&](char *tampon, int taille) {
        return GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, tampon, taille);
    });
}

std::string HeureLongue(const std::tm &quand)
{
    const SYSTEMTIME st = HeureSysteme(quand);
    return Formater([&](char *tampon, int taille) {
        return GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &st, nullptr, tampon, taille);
    });
}

#else

// strftime tells no size in advance: the buffer grows until the text fits, so a locale with
// long forms still gets its whole text.
std::string Formater(const char *format, const std::tm &quand)
{
    for (std::size_t taille = 64; taille <= 4096; taille *= 2) {
        std::vector<char> tampon(taille);
        const std::size_t longueur = std::strftime(tampon.data(), taille, format, &quand);
        if (longueur > 0)
            return std::string(tampon.data(), longueur);
    }
    return {};
}

std::string DateCourte(const std::tm &quand)
{
    return Formater("%x", quand);
}

std::string HeureLongue(const std::tm &quand)
{
    return Formater("%X", quand);
}

#endif

} // namespace

std::string OctetsFichierTable(const TableauPwm &table, const std::string &texteDate)
{
    std::string octets = "Date: " + texteDate + FinDeLigne;
    for (int n = 8; n >= 0; --n)
        octets += "PWM" + std::to_string(n) + ": " + std::to_string(table[n]) + FinDeLigne;
    return octets;
}

std::string TexteDate(const std::tm &quand)
{
    std::string texte = DateCourte(quand);
    if (quand.tm_hour != 0 || quand.tm_min != 0 || quand.tm_sec != 0)
        texte += ' ' + HeureLongue(quand);
    return texte;
}

std::tm HeureLocale()
{
    const std::time_t maintenant = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &maintenant);
#else
    localtime_r(&maintenant, &local);
#endif
    return local;
}

std::string AvecExtensionTxt(const std::string &nom)
{
#ifdef _WIN32
    // Windows names may come with either slash, and a drive letter ends with a colon.
    constexpr const char *separateurs = "\\/:";
#else
    constexpr const char *separateurs = "/";
#endif
    const auto point = nom.rfind('.');
    const auto separateur = nom.find_last_of(separateurs);
    if (point == std::string::npos || (separateur != std::string::npos && point < separateur))
        return nom + ".txt";
    return nom.substr(0, point) + ".txt";
}
