# Puts the delivered settings file into a program folder where none is yet.
# The file there is the user's (default aircraft, window position, aircraft
# added by hand), so an existing one is never replaced.
#   include() with GLIDWERK_SETTINGS_SOURCE and GLIDWERK_SETTINGS_FOLDER set,
#   or cmake -DGLIDWERK_SETTINGS_SOURCE=... -DGLIDWERK_SETTINGS_FOLDER=... -P
if(NOT EXISTS "${GLIDWERK_SETTINGS_FOLDER}/glidwerk.ini")
    file(COPY "${GLIDWERK_SETTINGS_SOURCE}" DESTINATION "${GLIDWERK_SETTINGS_FOLDER}")
endif()
