# The seconds that the core's tests waiting on real time take, read by CTest once it has listed
# them: it starts the costliest first, on a first run too.
set_tests_properties(Echanges.AWriteWhoseLineStopsTellsWhichCommandsWereTaken PROPERTIES COST 4.5)
set_tests_properties(LiaisonSerie.AWriteThatTheLineNoLongerTakesFailsWithinItsTimeOnTheWire
                     PROPERTIES COST 3.5)
set_tests_properties(SimulateurDeControleur.StopsTakingBytesAfterThoseItWasTold PROPERTIES COST 3)
set_tests_properties(Echanges.ReadingTheTable PROPERTIES COST 1.5)
