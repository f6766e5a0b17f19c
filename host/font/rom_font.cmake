# The model's ROM 8x16 font, made at build time from Debian's console fonts
# (package console-setup-linux): make-rom-font reads the PSF files and
# writes a table in code page 437 into the build directory, which the host
# library compiles. Included from the top CMakeLists.txt, so the generated
# source belongs to the directory that defines kromat_host.
find_package(ZLIB REQUIRED)

set(KROMAT_CONSOLE_FONTS /usr/share/consolefonts CACHE PATH "Folder of the PSF console fonts")
# FullGreek has a glyph of its own for all of code page 437 but å, Å, ì and
# ò, which Uni2 adds (Uni2 alone draws double lines single). Same VGA design.
set(ROM_FONT_8X16_PSF ${KROMAT_CONSOLE_FONTS}/FullGreek-VGA16.psf.gz ${KROMAT_CONSOLE_FONTS}/Uni2-VGA16.psf.gz)
foreach(font ${ROM_FONT_8X16_PSF})
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "${font} is missing: install the Debian package console-setup-linux (tools/setup does)")
  endif()
endforeach()

add_library(kromat_psf STATIC ${CMAKE_CURRENT_LIST_DIR}/psf.cpp)
target_include_directories(kromat_psf PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(kromat_psf PUBLIC ZLIB::ZLIB)
target_link_libraries(kromat_psf PRIVATE kromat_warnings)

add_executable(make-rom-font ${CMAKE_CURRENT_LIST_DIR}/make_rom_font.cpp)
target_link_libraries(make-rom-font PRIVATE kromat_psf)
target_link_libraries(make-rom-font PRIVATE kromat_warnings)

set(ROM_FONT_SOURCES ${CMAKE_BINARY_DIR}/generated/rom_font_8x16.cpp)
add_custom_command(
  OUTPUT ${ROM_FONT_SOURCES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND make-rom-font ${ROM_FONT_SOURCES} ROM_FONT_8X16_GLYPHS 16 ${ROM_FONT_8X16_PSF}
  DEPENDS make-rom-font ${ROM_FONT_8X16_PSF}
  COMMENT "Making the model's 8x16 ROM font from the console fonts"
  VERBATIM)
