// The system's font configuration read ahead, on a thread of its own, while the application
// object opens the display and loads its plugins. The window's first line edit lays out its text
// as it is built, which needs Qt's font database and, beneath it, fontconfig's configuration and
// caches: read there, on the window's thread, they took about 9 ms of its start-up.
// fontconfig reads them once per process and is thread-safe; Qt's font database then finds them
// read. On Windows, whose fonts Qt takes from the system, there is nothing to read ahead.
#pragma once

#include <memory>

class PreparationPolices
{
public:
    // Starts the reading. Once the locale is set (the first QCoreApplication sets it): setlocale
    // must not run beside a thread that parses numbers.
    PreparationPolices();
    ~PreparationPolices();
    PreparationPolices(const PreparationPolices &) = delete;
    PreparationPolices &operator=(const PreparationPolices &) = delete;

    // Returns once the configuration is read. Before the first widget: Qt would otherwise start
    // reading it a second time meanwhile.
    void attendre();

private:
    struct Lecture;
    std::unique_ptr<Lecture> lecture_;
};
