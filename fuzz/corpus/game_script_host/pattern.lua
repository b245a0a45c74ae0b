local s = string.rep("a", 20) function start() return s:match(string.rep("a*", 20) .. "b") end
