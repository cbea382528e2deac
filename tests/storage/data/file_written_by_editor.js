const dashboardData = [
    {
        "group": "Beeld",
        "categories": [
            {
                "name": "Fotografie",
                "subcategories": [
                    {
                        "name": "Vocal Coaches",
                        "channels": []
                    }
                ]
            }
        ]
    },
    {
        "x-extra": {},
        "group": "Muziek \"live\" \\ 🎸 café /   ",
        "categories": [
            {
                "name": "Koor",
                "subcategories": [
                    {
                        "name": "\b\f\n\r\t\u0000\u001b\u001f",
                        "channels": [
                            {
                                "name": "Kanaal",
                                "desc": "",
                                "url": "https://www.youtube.com/@kanaal",
                                "stats": [
                                    NaN,
                                    Infinity,
                                    -Infinity,
                                    1234567890123456789012345678901234567890,
                                    -42,
                                    0,
                                    true,
                                    false,
                                    null
                                ]
                            }
                        ]
                    }
                ]
            }
        ]
    }
];
