# Installs the game as a desktop game: the program, its content, a desktop entry, an icon,
# AppStream metainfo with a screenshot the game renders, and a man page made from --help.
include(GNUInstallDirs)

set(TF_APP_ID example.trailflip.Trailflip)
set(TF_DESKTOP_SRC ${CMAKE_SOURCE_DIR}/assets/desktop)
set(TF_DESKTOP_OUT ${CMAKE_BINARY_DIR}/desktop)
file(MAKE_DIRECTORY ${TF_DESKTOP_OUT})

# The store listing's picture: the first career level as the bot rides it, drawn offscreen by
# the game itself, so it always shows the current look.
set(TF_SHOT_NAME level1.png)
set(TF_SHOT_WIDTH 1280)
set(TF_SHOT_HEIGHT 720)
set(TF_SHOT ${TF_DESKTOP_OUT}/${TF_SHOT_NAME})
file(GLOB TF_CONTENT_FILES CONFIGURE_DEPENDS ${TF_CONTENT_DIR}/*)
add_custom_command(OUTPUT ${TF_SHOT}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${TF_DESKTOP_OUT}/shot-home
  COMMAND ${CMAKE_COMMAND} -E env --unset=TRAILFLIP_CONTENT TRAILFLIP_LOG=error
          $<TARGET_FILE:trailflip> --headless --home ${TF_DESKTOP_OUT}/shot-home --level 1 --bot
          --width ${TF_SHOT_WIDTH} --height ${TF_SHOT_HEIGHT}
          --screenshot ${TF_SHOT} --screenshot-at 6 --max-seconds 6.2
          --report ${TF_DESKTOP_OUT}/shot-report.json
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${TF_DESKTOP_OUT}/shot-home
  DEPENDS trailflip ${TF_CONTENT_FILES}
  COMMENT "Rendering the store screenshot"
  VERBATIM)

configure_file(${TF_DESKTOP_SRC}/${TF_APP_ID}.metainfo.xml.in
               ${TF_DESKTOP_OUT}/${TF_APP_ID}.metainfo.xml @ONLY)

set(TF_DESKTOP_OUTPUTS ${TF_SHOT})
find_program(HELP2MAN help2man)
if(HELP2MAN)
  set(TF_MAN ${TF_DESKTOP_OUT}/trailflip.6)
  add_custom_command(OUTPUT ${TF_MAN}
    COMMAND ${CMAKE_COMMAND} -E env TRAILFLIP_BIN=$<TARGET_FILE:trailflip>
            ${HELP2MAN} --no-info --section=6 --source=trailflip
            "--name=side-on bicycle racing and stunt game" --include=${TF_DESKTOP_SRC}/trailflip.h2m
            --output=${TF_MAN} ${CMAKE_SOURCE_DIR}/tools/help-for-man
    DEPENDS trailflip ${CMAKE_SOURCE_DIR}/tools/help-for-man ${TF_DESKTOP_SRC}/trailflip.h2m
    COMMENT "Writing the man page from --help"
    VERBATIM)
  list(APPEND TF_DESKTOP_OUTPUTS ${TF_MAN})
else()
  message(WARNING "help2man not found (scripts/install-deps.sh installs it): no man page")
endif()
add_custom_target(desktop_files ALL DEPENDS ${TF_DESKTOP_OUTPUTS})

install(TARGETS trailflip RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The program looks for PREFIX/share/trailflip/content beside PREFIX/bin (Paths::contentDir).
install(DIRECTORY ${TF_CONTENT_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/trailflip/content)
install(FILES ${TF_SHOT} DESTINATION ${CMAKE_INSTALL_DATADIR}/trailflip/screenshots)
install(FILES ${TF_DESKTOP_SRC}/${TF_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TF_DESKTOP_OUT}/${TF_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${TF_DESKTOP_SRC}/trailflip.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${TF_APP_ID}.svg)
if(HELP2MAN)
  install(FILES ${TF_MAN} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endif()
