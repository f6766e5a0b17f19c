# The 8086 target: .COM programs whose code runs on every PC from the 8088
# on. No packaged compiler makes 8086 code from C++, so clang compiles the
# same sources for its 16-bit MSP430 target (16-bit int and pointers),
# the whole program is linked and optimised as one module (llvm-link, opt
# -Oz, as -flto does for the 386 program), and python/kromat/translate86.py
# turns llc's MSP430 assembly into 8086 assembly. GNU as assembles every
# object of it under .arch i8086, which refuses any later instruction.
#
# add_i8086_program(TARGET OUTPUT SOURCES source... ASM file... ENTRY symbol...
#                   [OUTPUT_DIRECTORY dir])
# ENTRY names what the assembly calls into (dos_start, break_handler, ...):
# everything else becomes internal to the module, and what nothing reaches
# goes.
find_package(Python3 REQUIRED COMPONENTS Interpreter)  # runs the translator
find_program(KROMAT_MSP430_CLANG NAMES clang++-14 clang++)
find_program(KROMAT_LLVM_LINK NAMES llvm-link-14 llvm-link)
find_program(KROMAT_LLVM_OPT NAMES opt-14 opt)
find_program(KROMAT_LLC NAMES llc-14 llc)
foreach(tool KROMAT_MSP430_CLANG KROMAT_LLVM_LINK KROMAT_LLVM_OPT KROMAT_LLC)
  if(NOT ${tool})
    message(FATAL_ERROR "KROMAT.COM needs clang and LLVM (Debian: clang llvm; tools/setup installs them), "
      "or configure with -DKROMAT_DOS=OFF")
  endif()
endforeach()

set(I8086_FLAGS --target=msp430 -std=c++20 -Oz -ffreestanding -fno-exceptions -fno-rtti -fno-builtin
  -fno-jump-tables -fno-threadsafe-statics -Wall -Wextra ${KROMAT_WERROR_FLAG} -DKROMAT_DOS=1 -I${CMAKE_SOURCE_DIR})
# For measuring a compiler option's effect: cmake -DKROMAT_I8086_EXTRA_FLAGS="-Os"
set(KROMAT_I8086_EXTRA_FLAGS "" CACHE STRING "options added to the 8086 program's clang compile, for measurements")
separate_arguments(extra_i8086_flags UNIX_COMMAND "${KROMAT_I8086_EXTRA_FLAGS}")
list(APPEND I8086_FLAGS ${extra_i8086_flags})
set(I8086_DIR ${CMAKE_CURRENT_LIST_DIR})
set(I8086_TRANSLATOR ${CMAKE_SOURCE_DIR}/python/kromat/translate86.py)

function(add_i8086_program name output)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "OUTPUT_DIRECTORY" "SOURCES;ASM;ENTRY")
  set(work ${CMAKE_BINARY_DIR}/i8086/${name})
  file(MAKE_DIRECTORY ${work})
  set(bitcode)
  foreach(source ${arg_SOURCES})
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
    string(MAKE_C_IDENTIFIER ${relative} stem)
    set(defines)
    get_source_file_property(extra ${source} DIRECTORY ${CMAKE_SOURCE_DIR} COMPILE_DEFINITIONS)
    if(extra)
      foreach(d ${extra})
        list(APPEND defines "-D${d}")
      endforeach()
    endif()
    add_custom_command(OUTPUT ${work}/${stem}.bc
      COMMAND ${KROMAT_MSP430_CLANG} ${I8086_FLAGS} ${defines} -MD -MF ${work}/${stem}.d -emit-llvm -c ${source}
              -o ${work}/${stem}.bc
      DEPENDS ${source} DEPFILE ${work}/${stem}.d
      COMMENT "MSP430 bitcode of ${relative} (${output})" VERBATIM)
    list(APPEND bitcode ${work}/${stem}.bc)
  endforeach()
  list(JOIN arg_ENTRY "," entries)
  add_custom_command(OUTPUT ${work}/${name}.msp430.s ${work}/${name}.s
    COMMAND ${KROMAT_LLVM_LINK} ${bitcode} -o ${work}/${name}.bc
    COMMAND ${KROMAT_LLVM_OPT} -internalize -internalize-public-api-list=${entries} -Oz ${work}/${name}.bc
            -o ${work}/${name}.opt.bc
    COMMAND ${KROMAT_LLC} -O2 ${work}/${name}.opt.bc -o ${work}/${name}.msp430.s
    COMMAND ${Python3_EXECUTABLE} ${I8086_TRANSLATOR} ${work}/${name}.msp430.s ${work}/${name}.s
    DEPENDS ${bitcode} ${I8086_TRANSLATOR}
    COMMENT "8086 assembly of ${output}" VERBATIM)
  set(directory ${CMAKE_BINARY_DIR})
  if(arg_OUTPUT_DIRECTORY)
    set(directory ${arg_OUTPUT_DIRECTORY})
  endif()
  add_executable(${name} ${work}/${name}.s ${arg_ASM})
  set_source_files_properties(${work}/${name}.s PROPERTIES LANGUAGE ASM GENERATED TRUE)
  set_target_properties(${name} PROPERTIES LINKER_LANGUAGE ASM SUFFIX .elf KROMAT_DOS_TARGET TRUE
    LINK_DEPENDS ${DOS_LINK_SCRIPT})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE -m32)
  target_link_options(${name} PRIVATE -m32 -nostdlib -static -Wl,--build-id=none -Wl,--gc-sections
    -Wl,--no-warn-rwx-segments -Wl,-T,${DOS_LINK_SCRIPT} -Wl,-Map,${work}/${name}.map)
  dos_com_file(${name} ${directory}/${output})
endfunction()
