// Settings items: one typed key=value line of the settings text.
#pragma once
