run_program_cases() { :; }
