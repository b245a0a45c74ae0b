setmetatable(_G, {__index = function(t, k) return 0 end})
function update() followXOffset = string.find("x=1", "(%w)=(%d)") end
