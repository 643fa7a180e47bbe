# What makes a build cheap to repeat: a compiler cache and a fast linker, when the machine
# has them. Neither changes what is built, only how long it takes.

# ccache, keyed so that a build in another clone of the project (CI's fresh checkout, a second
# build folder) reuses what this one compiled: paths under the source tree are made relative
# and the build folder is left out of the key. The sloppiness lets precompiled headers be
# cached. The cache is the user's default one; scripts/test.sh sets its size.
option(TORVAN_CCACHE "Compile through ccache when it is installed" ON)
find_program(TORVAN_CCACHE_PROGRAM ccache)
if(TORVAN_CCACHE AND TORVAN_CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(_launcher
      ${CMAKE_COMMAND} -E env
      "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}"
      CCACHE_NOHASHDIR=1
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
      ${TORVAN_CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
  set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
endif()

# mold links the many test programs several times faster than the default linker.
option(TORVAN_MOLD "Link with mold when it is installed" ON)
find_program(TORVAN_MOLD_PROGRAM mold)
if(TORVAN_MOLD AND TORVAN_MOLD_PROGRAM)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=mold" TORVAN_LINKER_MOLD_WORKS)
  if(TORVAN_LINKER_MOLD_WORKS)
    add_link_options(-fuse-ld=mold)
  endif()
endif()
