// The entry lines that saving the default table {0, 10, 20, 40, 60, 110, 160, 200, 255} writes
// after the date line: PWM8 down to PWM0, each ended CR LF CR. Shared by the core tests and the
// window's, so a char array: it joins a std::string as well as a QByteArray.
#pragma once

inline constexpr char LignesTableParDefaut[] = "PWM8: 255\r\n\r"
                                               "PWM7: 200\r\n\r"
                                               "PWM6: 160\r\n\r"
                                               "PWM5: 110\r\n\r"
                                               "PWM4: 60\r\n\r"
                                               "PWM3: 40\r\n\r"
                                               "PWM2: 20\r\n\r"
                                               "PWM1: 10\r\n\r"
                                               "PWM0: 0\r\n\r";
