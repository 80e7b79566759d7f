# The seconds that the command-line program's tests waiting on real time take, read by CTest
# once it has listed them: it starts the costliest first, on a first run too.
set_tests_properties(cli.Programme.TheShippedProgramReadsWithItsRealWaits PROPERTIES COST 6)
set_tests_properties(cli.Commandes.EcrireSendsTheFileAsEcritureVd
                     cli.Programme.AWriteThatTheLineDoesNotTakeIsTold PROPERTIES COST 5)
set_tests_properties(cli.Programme.ASignalDuringAnExchangeReleasesThePortAndLeavesNoFile
                     PROPERTIES COST 4)
set_tests_properties(cli.Commandes.LireReadsAsLectureVdAndPrintsTheValuesOnOneLine
                     cli.Commandes.ACommandThatTheLineDoesNotTakeOrWhosePortFailsIsTold
                     PROPERTIES COST 3)
set_tests_properties(cli.Programme.TheShippedProgramWritesWithItsRealWaits PROPERTIES COST 2)
