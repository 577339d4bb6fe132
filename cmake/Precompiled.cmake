# Precompiled headers: the standard, Qt and GoogleTest headers most files read are parsed once per
# kind of target instead of once per file. Each kind has a host target that builds the header; the
# targets of that kind reuse it, so a host carries the flags of its kind: every macro it defines,
# a target of the kind defines alike (GCC passes the header over otherwise), and it defines none
# that such a target defines otherwise (QtTest's per-folder test paths, say).
option(KORVEL_PCH "Precompile the headers most files read" ON)

set(KORVEL_PCH_STD <string> <string_view> <vector> <array> <map> <memory> <functional> <optional> <span>
    <algorithm> <filesystem> <chrono> <thread> <mutex> <cstdint> <cstring>)
set(KORVEL_PCH_QT ${KORVEL_PCH_STD} <QtCore>)
set(KORVEL_PCH_WIDGETS ${KORVEL_PCH_STD} <QtWidgets>)
set(KORVEL_PCH_GUI_TEST ${KORVEL_PCH_WIDGETS} <QtTest> <gtest/gtest.h> <gmock/gmock.h>)
set(KORVEL_PCH_CORE_TEST ${KORVEL_PCH_STD} <gtest/gtest.h> <gmock/gmock.h>)

# A host: an empty file of its own compiled with the kind's flags and `headers`.
function(korvel_add_pch_host name headers)
    set(source ${CMAKE_BINARY_DIR}/pch/${name}.cpp)
    if(NOT EXISTS ${source})
        file(WRITE ${source} "")
    endif()
    add_library(${name} OBJECT ${source})
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
    target_link_libraries(${name} PRIVATE korvel_root korvel_options ${ARGN})
    target_precompile_headers(${name} PRIVATE ${headers})
    # Without the time stamp the compiler cache can reuse the header's users.
    target_compile_options(${name} PRIVATE "$<$<CXX_COMPILER_ID:Clang>:SHELL:-Xclang -fno-pch-timestamp>")
endfunction()

# The hosts of the kinds this build has; call after the packages are found.
function(korvel_add_pch_hosts)
    if(NOT KORVEL_PCH)
        return()
    endif()
    if(KORVEL_GUI)
        korvel_add_pch_host(korvel_pch_qt "${KORVEL_PCH_QT}" korvel_coverage Qt6::Core)
        korvel_add_pch_host(korvel_pch_widgets "${KORVEL_PCH_WIDGETS}" korvel_coverage Qt6::Widgets)
    endif()
    korvel_add_pch_host(korvel_pch_core "${KORVEL_PCH_STD}" korvel_coverage)
    if(KORVEL_TESTS)
        korvel_add_pch_host(korvel_pch_core_test "${KORVEL_PCH_CORE_TEST}" GTest::gtest GTest::gmock)
        if(KORVEL_GUI)
            # QtTest's headers without its usage requirements: those define paths of each test's folder.
            korvel_add_pch_host(korvel_pch_gui_test "${KORVEL_PCH_GUI_TEST}" Qt6::Widgets GTest::gtest GTest::gmock)
            target_include_directories(korvel_pch_gui_test SYSTEM PRIVATE
                $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
        endif()
    endif()
endfunction()

# Lets `target` reuse the header of `kind`: core, qt or widgets (libraries), core_test or gui_test.
function(korvel_use_pch target kind)
    if(KORVEL_PCH)
        target_precompile_headers(${target} REUSE_FROM korvel_pch_${kind})
    endif()
endfunction()
