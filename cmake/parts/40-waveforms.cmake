# The simulator's waveform tables, generated from the readable descriptions
# in data/waveforms; the plot tool and the acquisition benchmark.

file(GLOB ORBA_WAVE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/waveforms/*.wave)
list(SORT ORBA_WAVE_SOURCES)
set(ORBA_WAVE_OUT ${ORBA_GEN_DIR}/waveform_tables.cpp)
add_custom_command(
  OUTPUT ${ORBA_WAVE_OUT}
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/wavegen/wavegen.py -o ${ORBA_WAVE_OUT}
          ${ORBA_WAVE_SOURCES}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/wavegen/wavegen.py ${ORBA_WAVE_SOURCES}
  COMMENT "Generating the waveform tables"
  VERBATIM)
list(APPEND ORBA_GENERATED_SOURCES ${ORBA_WAVE_OUT})

# Renders every pair (whole tables and the preset's simulated screen) to PNG:
#   cmake --build build --target waveform_plots  ->  build/waveform_plots/*.png
add_executable(wavegen_plot ${CMAKE_SOURCE_DIR}/tools/wavegen/plot.cpp)
target_link_libraries(wavegen_plot PRIVATE orba_firmware orba_png)
add_custom_target(waveform_plots
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/waveform_plots
  COMMAND wavegen_plot ${CMAKE_BINARY_DIR}/waveform_plots
  DEPENDS wavegen_plot
  VERBATIM)

# One simulated acquisition of each sampling mode; not run by ctest.
find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(acq_benchmark ${CMAKE_SOURCE_DIR}/tests/bench/acq_benchmark.cpp)
  target_link_libraries(acq_benchmark PRIVATE orba_firmware benchmark::benchmark)
else()
  message(WARNING "Google Benchmark missing: acq_benchmark is not built")
endif()

# The generator refuses tables the simulator cannot play.
if(ORBA_TESTS)
  set(reason_one_point "at least 2 are needed")
  set(reason_backwards "goes back in time")
  set(reason_unmarked "does not say whether it 'plays repeating' or 'plays once'")
  set(reason_mixed_pair "both channels follow one clock")
  foreach(bad one_point backwards unmarked mixed_pair)
    add_test(NAME wavegen_refuses_${bad}
             COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/wavegen/wavegen.py
                     -o ${CMAKE_BINARY_DIR}/wavegen_${bad}.cpp
                     ${CMAKE_SOURCE_DIR}/tools/wavegen/tests/${bad}.wave)
    set_tests_properties(wavegen_refuses_${bad} PROPERTIES PASS_REGULAR_EXPRESSION "${reason_${bad}}")
  endforeach()
endif()
