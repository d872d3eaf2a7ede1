# The sample-content generator: encoder round trips and the completeness of
# the data set it writes into build/app.
if(TARGET contentgen_core)
  qx_add_test(test_contentgen contentgen LIBS contentgen_core pugixml::pugixml)
  if(TARGET test_contentgen)
    add_dependencies(test_contentgen contentgen contentgen_data)
  endif()
endif()
