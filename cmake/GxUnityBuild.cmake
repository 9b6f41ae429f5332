# Unity builds: each library and test program of ours compiles its sources
# in batches, several to a translation unit, so that the headers they share
# are parsed, and the templates they share instantiated and compiled, once
# a batch rather than once a file. Under the sanitizers a test file spends
# half its compile time in the headers it includes; a batch of eight
# compiles in about a third of the time its files take one by one.
#
# A source that defines a file-local name (in an anonymous namespace, or
# static) that a neighbour defines too, or whose headers define macros that
# break the next file's headers (X11's), compiles on its own: list it with
# gx_compile_alone. -DGX_UNITY_BUILD=OFF compiles every file on its own.
option(GX_UNITY_BUILD "Compile each library and test program in batches of sources" ON)

# gx_unity_build(<target>)
function(gx_unity_build target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${GX_UNITY_BUILD})
endfunction()

# gx_compile_alone(<target> <sources...>): sources of <target> kept out of
# its batches (paths relative to the calling folder).
function(gx_compile_alone target)
  set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
