# The ctest time-out of each suite, in seconds: about four times its run time under
# AddressSanitizer on a busy machine and at least a minute, so that a hang fails within minutes.
# A suite not listed gets the minute; one that runs longer than 15 s gets its own line.
# ThreadSanitizer runs are slower by KORVEL_TSAN_SLOWDOWN.
set(korvel_test_timeout_default 60)
set(KORVEL_TSAN_SLOWDOWN 2 CACHE STRING "How much longer a suite runs under ThreadSanitizer")

set(korvel_test_timeouts
    test_pages_targets 240
    test_pages_lines 210
    test_shell 180
    test_link 150
    test_link_forms 150
    test_pageshots 150
    test_codec 150
    test_server_session 150
    test_server_load 120
    test_server_transfersession 120
    test_report_system 120
    test_server_serialline 120
    test_pages_system_messages 90
    test_service_view 90
    test_service_io 90
    test_service_sessions 90
    test_service_link 90
    test_service_checks 90
    test_servicecenter 90
    test_common_wav 90)

# The time-out of suite `name` in `out`.
function(korvel_test_timeout name out)
    list(FIND korvel_test_timeouts ${name} at)
    if(at GREATER_EQUAL 0)
        math(EXPR at "${at} + 1")
        list(GET korvel_test_timeouts ${at} seconds)
    else()
        set(seconds ${korvel_test_timeout_default})
    endif()
    if(KORVEL_TSAN)
        math(EXPR seconds "${seconds} * ${KORVEL_TSAN_SLOWDOWN}")
    endif()
    set(${out} ${seconds} PARENT_SCOPE)
endfunction()
