# formbars_add_library(NAME SOURCES...): the static library formbars_NAME, named formbars::NAME in
# this build as it is to consumers of the installed package, so the names cannot clash with a
# project that takes this one in with add_subdirectory.
function(formbars_add_library name)
    add_library(formbars_${name} STATIC ${ARGN})
    add_library(formbars::${name} ALIAS formbars_${name})
    set_target_properties(formbars_${name} PROPERTIES EXPORT_NAME ${name})
endfunction()
