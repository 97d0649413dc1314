# The Windows test programs, run by ctest under Wine in a prefix of the build's own.

set(TUNELOT_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${TUNELOT_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)

set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tools/wine-run
  ${CMAKE_BINARY_DIR}/wine-prefix)

add_library(tunelot_test_support STATIC tests/support/temp_dir.cpp tests/support/frame_bytes.cpp)
target_include_directories(tunelot_test_support PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(tunelot_test_support PUBLIC tunelot_core gtest)

# Test files of the POSIX implementation, and those that need what only POSIX has (FIFOs,
# sockets, devices, mounts, descriptor limits, folders opened by descriptor, symbolic links
# without a privilege, line breaks in names, a held folder moved away), that are written
# with POSIX paths, or that make their songs with Debian's lame and sox. The Windows
# implementation's own tests, and the core's behaviour through it (the copy job through
# the stick writer among them), are in tests/windows/.
set(TUNELOT_POSIX_ONLY_TESTS
  platform/desktop_apps_test platform/desktop_entry_test
  platform/file_size_test platform/file_table_test platform/folder_listing_test
  platform/key_file_test platform/mime_types_test platform/volume_space_test
  platform/held_folder_test platform/target_writing_test
  lists/folder_scan_test lists/hostile_tree_test
  actions/hostile_copy_test actions/system_stick_writer_test actions/stick_writer_test actions/fake_capacity_test
  actions/fat_stick_copy_test actions/copy_job_test actions/copy_start_test
  actions/copy_job_writer_test stick_order/held_emptying_test
  sticks/chosen_output_test
  stick_order/fat_order_test stick_order/block_read_back_test
  stick_order/stick_playlist_lines_test
  mpeg/frame_crc_test mpeg/frame_header_test mpeg/hostile_frames_test mpeg/side_info_test)

foreach(folder platform ${TUNELOT_WINDOWS_CORE_FOLDERS} windows)
  file(GLOB sources CONFIGURE_DEPENDS tests/${folder}/*.cpp)
  foreach(name ${TUNELOT_POSIX_ONLY_TESTS})
    list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/tests/${name}.cpp)
  endforeach()
  add_executable(test_${folder} ${sources})
  target_link_libraries(test_${folder} PRIVATE tunelot_test_support gtest_main gmock)
  gtest_discover_tests(test_${folder} DISCOVERY_TIMEOUT 120 DISCOVERY_MODE PRE_TEST)
endforeach()

# A program file carrying another version record, beside the test programs.
add_executable(version_fixture tests/platform/fixture/version_fixture_main.cpp
  tests/windows/version_fixture.rc)
target_include_directories(version_fixture PRIVATE ${PROJECT_SOURCE_DIR}/src)
add_dependencies(test_platform version_fixture)
add_dependencies(test_windows version_fixture)
target_compile_definitions(test_platform PRIVATE VERSION_FIXTURE_NAME="version_fixture.exe")
