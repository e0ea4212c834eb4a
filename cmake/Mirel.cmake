# mirel_layer(target folder deps...): a static library of every .cpp under folder.
function(mirel_layer target folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  add_library(${target} STATIC ${sources} ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARGN})
endfunction()

# Start-up registrations live in static initialisers, so the layers are linked whole.
function(mirel_link_all target)
  target_link_libraries(${target} PRIVATE
    -Wl,--whole-archive mirel_content mirel_system mirel_game mirel_platform -Wl,--no-whole-archive
    mirel_content mirel_system mirel_game mirel_platform mirel_engine)
endfunction()
