// The registry listing, under Wine: scripts/test-windows.sh maps the simulated controller to
// COM ports (Wine then lists them under SERIALCOMM), adds values of its own with `wine reg add`
// and passes every port name the listing must give in VELDRA_SERIALCOMM, separated by ';'.
#include "serial_discovery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace
{

std::vector<std::string> Decouper(const std::string &texte)
{
    std::vector<std::string> parties;
    std::istringstream flux(texte);
    for (std::string partie; std::getline(flux, partie, ';');)
        parties.push_back(partie);
    return parties;
}

} // namespace

TEST(EnumererPortsWin32, ListsTheDataOfEveryValueUpToTheFirstThatDoesNotFitTheBuffers)
{
    const char *attendus = std::getenv("VELDRA_SERIALCOMM");
    if (!attendus)
        GTEST_SKIP() << "VELDRA_SERIALCOMM not set: run by scripts/test-windows.sh";

    // Wine enumerates the values sorted by name, not in the order they were added: compare as
    // sets of names, with their repetitions.
    std::vector<std::string> listes = EnumererPorts();
    std::vector<std::string> prevus = Decouper(attendus);
    std::sort(listes.begin(), listes.end());
    std::sort(prevus.begin(), prevus.end());
    EXPECT_EQ(listes, prevus);
}

TEST(EnumererPortsWin32, ListsTheComPortsWineMapsToTheSimulatedController)
{
    const char *court = std::getenv("VELDRA_PORT");
    const char *long_ = std::getenv("VELDRA_PORT_LONG");
    if (!court || !long_)
        GTEST_SKIP() << "VELDRA_PORT and VELDRA_PORT_LONG not set: run by scripts/test-windows.sh";

    const std::vector<std::string> listes = EnumererPorts();
    for (const char *port : {court, long_})
        EXPECT_EQ(std::count(listes.begin(), listes.end(), port), 1) << port;
}
