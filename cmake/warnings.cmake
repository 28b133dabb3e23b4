# Warnings are a gate for the project's own code (not for GoogleTest or Boost).
function(lumora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wformat=2)
endfunction()
