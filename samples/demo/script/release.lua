-- The last entry script: reports that the launch scripts all ran.
demo.log("ready")
