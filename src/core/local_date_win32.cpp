/*
 * Formats the table file's date through the user's Windows settings. HeureSysteme turns the C tm
 * into a SYSTEMTIME. Formater then calls the given Win32 formatter twice: once to size the buffer,
 * once to fill it.
 */
#include "local_date.h"

#include <windows.h>

#include <vector>

namespace
{

SYSTEMTIME HeureSysteme(const std::tm &quand)
{
    SYSTEMTIME st{};
    // tm counts years from 1900 and months from 0, while SYSTEMTIME counts full years and months
    // from 1. So tm_mon 11 gives wMonth 12.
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
    // The returned count includes the terminating zero, which is dropped: 11 gives a 10-character
    // text. A failed second call gives an empty text.
    return ecrits > 0 ? std::string(tampon.data(), static_cast<std::size_t>(ecrits - 1))
                      : std::string();
}

} // namespace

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
