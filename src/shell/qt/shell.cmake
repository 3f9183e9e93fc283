# The Linux shell: the Qt window and the real platform.
add_library(glidwerk_qt STATIC
    shell/qt/qtwindow.cpp
    shell/qt/resultbox.cpp
    shell/qt/linesfield.cpp
    shell/qt/qtplatform.cpp
    shell/qt/plotview.cpp
    shell/qt/qtnet.cpp
)
target_link_libraries(glidwerk_qt PUBLIC glidwerk_core glidwerk_files glidwerk_pageserver Qt6::Widgets Qt6::Network)

add_executable(glidwerk shell/qt/main.cpp)
target_link_libraries(glidwerk PRIVATE glidwerk_qt)

# The data files beside the executable, as in the installed folder. The
# settings file is the user's once it is there (default aircraft, window
# position, aircraft added by hand): only a missing one is put in place.
configure_file(${PROJECT_SOURCE_DIR}/data/glidwerk.txt ${CMAKE_BINARY_DIR}/glidwerk.txt COPYONLY)
set(GLIDWERK_SETTINGS_SOURCE ${PROJECT_SOURCE_DIR}/data/glidwerk.ini)
set(GLIDWERK_SETTINGS_FOLDER ${CMAKE_BINARY_DIR})
include(${PROJECT_SOURCE_DIR}/cmake/place-settings.cmake)

# The installed program is a portable folder: the executable with its help
# text beside it, the desktop entry and the icon, and the delivered
# settings file under its own name. The user's glidwerk.ini (aircraft,
# default, window position) is made from it at the first start, so neither
# an install nor a package unpacked over the folder ever replaces it.
install(TARGETS glidwerk RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/data/glidwerk.txt
              ${PROJECT_SOURCE_DIR}/data/linux/glidwerk.svg
              ${PROJECT_SOURCE_DIR}/data/linux/glidwerk.desktop.in
        DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/data/glidwerk.ini DESTINATION . RENAME glidwerk-vorgabe.ini)
# The values earlier releases delivered, for the upgrade's step.
install(FILES ${PROJECT_SOURCE_DIR}/data/glidwerk-frueher.ini DESTINATION .)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/data/linux/install-desktop-entry
                 ${PROJECT_SOURCE_DIR}/data/linux/upgrade
                 ${PROJECT_SOURCE_DIR}/data/linux/add-profile-keys DESTINATION .)
