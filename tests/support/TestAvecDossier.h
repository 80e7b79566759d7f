// A GoogleTest fixture with a folder of the test's own: empty when the test starts, named after
// the test and drawn at random, so that neither tests run side by side nor two runs of the same
// test program on one machine ever share one, and removed with all it holds when the test is over.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

class TestAvecDossier : public ::testing::Test
{
protected:
    // `prefixe` tells which test program the folder belongs to.
    explicit TestAvecDossier(const std::string &prefixe)
        : dossier(std::filesystem::path(::testing::TempDir()) /
                  (prefixe + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                   std::to_string(std::random_device{}())))
    {
        std::filesystem::remove_all(dossier);
        std::filesystem::create_directories(dossier);
    }

    ~TestAvecDossier() override
    {
        // A test may have taken the owner's rights on the folder away, which would keep what it
        // holds from being removed.
        std::error_code ignoree;
        std::filesystem::permissions(dossier, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignoree);
        std::filesystem::remove_all(dossier, ignoree);
    }

    std::string Chemin(const std::string &nom) const { return (dossier / nom).string(); }

    const std::filesystem::path dossier;
};
