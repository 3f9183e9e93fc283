# The Windows shell: the Win32 window, the real platform, WinMain, and the
# resources (version information, icon, manifest) compiled with windres.
function(glidwerk_rc_text out text)
    string(REPLACE "\"" "\"\"" escaped "${text}")
    set(${out} "${escaped}" PARENT_SCOPE)
endfunction()
glidwerk_rc_text(GLIDWERK_COMPANY_RC "${GLIDWERK_COMPANY}")
glidwerk_rc_text(GLIDWERK_COPYRIGHT_RC "${GLIDWERK_COPYRIGHT}")
glidwerk_rc_text(GLIDWERK_TRADEMARKS_RC "${GLIDWERK_TRADEMARKS}")
glidwerk_rc_text(GLIDWERK_COMMENTS_RC "${GLIDWERK_COMMENTS}")
set(GLIDWERK_ICON ${PROJECT_SOURCE_DIR}/data/glidwerk.ico)
set(GLIDWERK_MANIFEST ${CMAKE_CURRENT_SOURCE_DIR}/shell/win32/glidwerk.manifest)
configure_file(shell/win32/glidwerk.rc.in ${CMAKE_CURRENT_BINARY_DIR}/generated/glidwerk.rc @ONLY)

add_library(glidwerk_win32 STATIC
    shell/win32/win32window.cpp
    shell/win32/messages.cpp
    shell/win32/captions.cpp
    shell/win32/spinner.cpp
    shell/win32/place.cpp
    shell/win32/win32platform.cpp
    shell/win32/dpi.cpp
    shell/win32/accessible.cpp
    shell/win32/resultbox.cpp
    shell/win32/plotview.cpp
    shell/win32/win32net.cpp
)
target_compile_definitions(glidwerk_win32 PUBLIC UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
                                                 _WIN32_WINNT=0x0A00)
target_link_libraries(glidwerk_win32 PUBLIC glidwerk_core glidwerk_files glidwerk_pageserver comctl32 comdlg32 shell32)

add_executable(glidwerk WIN32 shell/win32/main.cpp ${CMAKE_CURRENT_BINARY_DIR}/generated/glidwerk.rc)
target_link_options(glidwerk PRIVATE -municode)
target_link_libraries(glidwerk PRIVATE glidwerk_win32)

# The data files beside the executable, as in the installed folder. The
# settings file is read in the ANSI code page, as Windows' own profile
# functions read it: the delivered one goes in as Windows-1252.
configure_file(${PROJECT_SOURCE_DIR}/data/glidwerk.txt ${CMAKE_BINARY_DIR}/glidwerk.txt COPYONLY)
execute_process(COMMAND iconv -f UTF-8 -t WINDOWS-1252 ${PROJECT_SOURCE_DIR}/data/glidwerk.ini
                OUTPUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/generated/glidwerk.ini
                RESULT_VARIABLE converted)
if(NOT converted EQUAL 0)
    message(FATAL_ERROR "data/glidwerk.ini does not convert to Windows-1252")
endif()
# With Windows line ends, which every Notepad shows as lines.
file(READ ${CMAKE_CURRENT_BINARY_DIR}/generated/glidwerk.ini settings_text)
string(REPLACE "\r\n" "\n" settings_text "${settings_text}")
string(REPLACE "\n" "\r\n" settings_text "${settings_text}")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/generated/glidwerk.ini "${settings_text}")
set(GLIDWERK_SETTINGS_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/generated/glidwerk.ini)
set(GLIDWERK_SETTINGS_FOLDER ${CMAKE_BINARY_DIR})
include(${PROJECT_SOURCE_DIR}/cmake/place-settings.cmake)

# The step that adds the delivered profile keys to an older settings file.
add_executable(glidwerk-profilwerte shell/win32/profilwerte.cpp)
target_link_options(glidwerk-profilwerte PRIVATE -municode)
target_link_libraries(glidwerk-profilwerte PRIVATE glidwerk_core glidwerk_files)
target_compile_definitions(glidwerk-profilwerte PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
