/*
 * The current local time, through localtime_s, the Windows counterpart of localtime.
 */
#include "local_clock.h"

std::tm HeureLocale()
{
    const std::time_t maintenant = std::time(nullptr);
    std::tm local{};
    localtime_s(&local, &maintenant);
    return local;
}
