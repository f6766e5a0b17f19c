# The 386 DOS target: tiny-model .COM programs from C++ with g++ -m16, and
# add_dos_program(), which the test and benchmark programs and the qemu
# tests' DOS go through. KROMAT.COM itself is 8086 code
# (platform/dos/i8086/i8086_programs.cmake); the figures below were
# measured when it was built here.
#
# -Oz and link-time optimisation: about a fifth smaller than -Os for this
# code, which matters with 66h/67h prefixes on nearly every instruction.
# -malign-data=abi: tables and texts keep their own alignment instead of
# 32-byte padding (about 150 bytes).
# The compiler sizes its code as 32-bit code, where a 16-bit operation costs
# the prefix; in 16-bit code it is the other way round. Measured one by one
# on KROMAT.COM (docs/compiler-options.md):
#   -mtune-ctrl=partial_reg_stall  16-bit moves stay 16-bit
#   -fno-tree-forwprop             fewer 32-bit temporaries
#   -mrtd                          a routine pops its own stack arguments;
#                                  the assembly of pc_request (crt0.S) relies on it
#   -fno-tree-tail-merge -fno-if-conversion -fno-shrink-wrap
#   -fno-caller-saves -mtune=i486
# The DOS compiler is g++ (-m16, the link script and the measured options
# are GNU's), a variable of its own: with CXX=clang++ the host side is
# clang's and the DOS programs still g++'s, in one build folder. When it is
# not the host compiler, dos_compiler.sh runs it in the host compiler's place
# for the compile and link steps of the DOS targets.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(KROMAT_DOS_CXX ${CMAKE_CXX_COMPILER} CACHE FILEPATH "g++ for the DOS programs")
else()
  find_program(KROMAT_DOS_CXX NAMES g++ DOC "g++ for the DOS programs")
endif()
if(NOT KROMAT_DOS_CXX)
  message(FATAL_ERROR "The DOS programs need g++ (set KROMAT_DOS_CXX), or configure with -DKROMAT_DOS=OFF")
endif()
execute_process(COMMAND ${KROMAT_DOS_CXX} -v ERROR_VARIABLE dos_cxx_about OUTPUT_QUIET RESULT_VARIABLE status)
if(status OR NOT dos_cxx_about MATCHES "gcc version")
  message(FATAL_ERROR "KROMAT_DOS_CXX ${KROMAT_DOS_CXX} is not g++: the DOS programs need it")
endif()
set(DOS_LAUNCHER "")
if(NOT KROMAT_DOS_CXX STREQUAL CMAKE_CXX_COMPILER)
  set(DOS_LAUNCHER sh ${CMAKE_CURRENT_LIST_DIR}/dos_compiler.sh ${KROMAT_DOS_CXX})
endif()
# The assembly (.S) of the DOS programs goes to the ASM compiler, which
# CMake takes from CC or the C++ compiler; -m16 code is g++'s here too.
if(NOT CMAKE_ASM_COMPILER_ID STREQUAL "GNU")
  message(FATAL_ERROR "The DOS assembly needs GNU's compiler: configure with -DCMAKE_ASM_COMPILER=gcc")
endif()

set(DOS_FLAGS
  -m16 -march=i386 -Oz -flto -malign-data=abi -fno-jump-tables -ffreestanding -fno-exceptions -fno-rtti -fno-pic -fno-pie
  -fno-asynchronous-unwind-tables -fno-threadsafe-statics -fno-stack-protector
  -fcf-protection=none -mno-sse -mno-mmx -fno-builtin -fomit-frame-pointer
  -mregparm=3 -mpreferred-stack-boundary=2 -fno-tree-loop-distribute-patterns
  -mtune-ctrl=partial_reg_stall -fno-tree-forwprop -mrtd -fno-if-conversion -fno-shrink-wrap
  -fno-tree-tail-merge -fno-caller-saves -mtune=i486
  -ffunction-sections -fdata-sections -Wall -Wextra ${KROMAT_WERROR_FLAG})
# For measuring a compiler option's effect on the size: cmake -DKROMAT_DOS_EXTRA_FLAGS="-mtune=i486"
set(KROMAT_DOS_EXTRA_FLAGS "" CACHE STRING "options added to the DOS compile and link, for measurements")
separate_arguments(extra_dos_flags UNIX_COMMAND "${KROMAT_DOS_EXTRA_FLAGS}")
list(APPEND DOS_FLAGS ${extra_dos_flags})
set(DOS_LINK_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/link.ld)
set(DOS_PLATFORM_SOURCES
  crt0.S
  start.cpp
  command_tail.cpp
  pc_dos.cpp
  far_memory.cpp
  graphics_planes.cpp
  graphics_planes.S
)
list(TRANSFORM DOS_PLATFORM_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)

# Every shared source compiled once for DOS; each program links these and
# its own entry, and the linker keeps what that program reaches.
add_library(kromat_dos_objects OBJECT ${DOS_PLATFORM_SOURCES} ${KROMAT_SOURCES})
set_target_properties(kromat_dos_objects PROPERTIES KROMAT_DOS_TARGET TRUE CXX_COMPILER_LAUNCHER "${DOS_LAUNCHER}")
target_include_directories(kromat_dos_objects PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_options(kromat_dos_objects PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${DOS_FLAGS}> $<$<COMPILE_LANGUAGE:ASM>:-m16>)
target_compile_definitions(kromat_dos_objects PRIVATE KROMAT_DOS=1)

# add_dos_program(TARGET OUTPUT SOURCES source... [STANDALONE] [LINK_SCRIPT script]
#                 [OUTPUT_DIRECTORY dir])
# Makes OUTPUT (KROMAT.COM, PROBE.COM, kernel.bin, ...) in the build folder,
# or in OUTPUT_DIRECTORY, from the sources and the shared DOS objects. A
# STANDALONE program (the qemu tests' DOS) links only its own sources,
# without link-time optimisation: much of it is reached only from its
# assembly entry points. LINK_SCRIPT replaces the .COM layout of link.ld.
# The .COM file of a DOS program: the ELF's loaded bytes, after each link.
function(dos_com_file target path)
  get_filename_component(folder ${path} DIRECTORY)
  get_filename_component(file ${path} NAME)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${CMAKE_OBJCOPY} -O binary $<TARGET_FILE:${target}> ${path}
    BYPRODUCTS ${path}
    COMMENT "Making ${file}")
endfunction()

function(add_dos_program name output)
  cmake_parse_arguments(PARSE_ARGV 2 arg "STANDALONE" "LINK_SCRIPT;OUTPUT_DIRECTORY" "SOURCES")
  set(flags ${DOS_FLAGS})
  set(objects $<TARGET_OBJECTS:kromat_dos_objects>)
  if(arg_STANDALONE)
    list(REMOVE_ITEM flags -flto)
    set(objects)
  endif()
  set(script ${DOS_LINK_SCRIPT})
  if(arg_LINK_SCRIPT)
    set(script ${arg_LINK_SCRIPT})
  endif()
  set(directory ${CMAKE_BINARY_DIR})
  if(arg_OUTPUT_DIRECTORY)
    set(directory ${arg_OUTPUT_DIRECTORY})
  endif()
  add_executable(${name} ${arg_SOURCES} ${objects})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${flags}> $<$<COMPILE_LANGUAGE:ASM>:-m16>)
  target_compile_definitions(${name} PRIVATE KROMAT_DOS=1)
  target_link_options(${name} PRIVATE ${flags} -nostdlib -static -Wl,--build-id=none
    -Wl,--gc-sections -Wl,--no-warn-rwx-segments -Wl,-T,${script} -Wl,-Map,${CMAKE_CURRENT_BINARY_DIR}/${name}.map)
  set_target_properties(${name} PROPERTIES LINK_DEPENDS ${script} SUFFIX .elf KROMAT_DOS_TARGET TRUE
    CXX_COMPILER_LAUNCHER "${DOS_LAUNCHER}" CXX_LINKER_LAUNCHER "${DOS_LAUNCHER}")
  dos_com_file(${name} ${directory}/${output})
endfunction()
